/* A library with thread-local data in the general-dynamic model: loaded with dlopen, each thread's
   block is allocated on the thread's first access, through __tls_get_addr. */
#include <stdint.h>

/* One small block (the C library takes it from malloc), the only variable of the module, so the
   block starts at the variable. */
__attribute__((tls_model("global-dynamic"))) __thread uintptr_t dynamicTlsWords[6];

uintptr_t* dynamicTlsBlock(void) { return dynamicTlsWords; }
