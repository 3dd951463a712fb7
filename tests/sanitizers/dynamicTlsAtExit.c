/* The leak check at the end of a program scans the dynamic thread-local blocks of the threads still
   running. The address sanitizer used to take a block that starts 16 bytes past a page for a block
   with a header in front and read the allocator's chunk header in front of it as that header: the
   check then scanned from a wild address and ended in "Tracer caught signal 11". This program puts
   a block of a thread that runs at the end at such an address, keeps a heap pointer only there,
   and ends normally: the check must finish without a report (the pointer is reached through the
   thread's block list). With "drop" the pointer is cleared again: then the check must report
   those 100 bytes as lost, which shows that nothing but the block held them.
   Usage: dynamicTlsAtExit MODULE [drop]   (MODULE: the library of dynamicTlsModule.c) */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uintptr_t* (*TBlock)(void);

enum { pageBytes = 4096, chunkBytes = 64, tries = 64, fillers = 4 * pageBytes / chunkBytes };

static TBlock block;
/* Every allocation of every try stays reachable from here. */
static void* kept[tries][fillers];
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static int answered, placed, drop;

static uintptr_t offset(const void* p) { return (uintptr_t)p % pageBytes; }

/* Keeps a new heap block in the thread-local words only, and clears what this thread's stack held
   of it. */
static __attribute__((noinline)) void stash(uintptr_t* words) { words[0] = (uintptr_t)malloc(100); }
static __attribute__((noinline)) void scrub(void) {
    volatile char used[4096];
    memset((char*)used, 0, sizeof used);
}

/* Takes chunks of the block's size from this new thread's own cache until the next one would
   start 16 bytes past a page, then makes the thread's block. A thread that placed it waits for
   the end of the program; the others end. */
static void* attempt(void* slot) {
    void** mine = slot;
    for (int i = 0; i < fillers; ++i) {
        mine[i] = malloc(sizeof(uintptr_t) * 6);
        if (i == 0) continue;
        const intptr_t step = (intptr_t)mine[i] - (intptr_t)mine[i - 1];
        if ((step == chunkBytes || step == -chunkBytes) && offset((char*)mine[i] + step) == 16) break;
    }
    uintptr_t* words = block();
    const int hit = offset(words) == 16;
    if (hit) {
        stash(words);
        if (drop) words[0] = 0;
        scrub();
    }
    pthread_mutex_lock(&lock);
    answered = 1;
    placed = hit;
    pthread_cond_signal(&changed);
    while (hit) pthread_cond_wait(&changed, &lock);
    pthread_mutex_unlock(&lock);
    return NULL;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return 2;
    drop = argc == 3 && strcmp(argv[2], "drop") == 0;
    void* module = dlopen(argv[1], RTLD_NOW);
    block = module ? (TBlock)dlsym(module, "dynamicTlsBlock") : NULL;
    if (!block) {
        fprintf(stderr, "dynamicTlsAtExit: %s\n", dlerror());
        return 2;
    }
    for (int t = 0; t < tries && !placed; ++t) {
        pthread_t thread;
        answered = 0;
        if (pthread_create(&thread, NULL, attempt, kept[t]) != 0) return 2;
        pthread_mutex_lock(&lock);
        while (!answered) pthread_cond_wait(&changed, &lock);
        pthread_mutex_unlock(&lock);
        if (!placed) pthread_join(thread, NULL);
        else pthread_detach(thread);
    }
    if (!placed) {
        fprintf(stderr, "dynamicTlsAtExit: no thread's block started 16 bytes past a page\n");
        return 2;
    }
    printf("dynamicTlsAtExit: a running thread's block starts 16 bytes past a page\n");
    return 0;
}
