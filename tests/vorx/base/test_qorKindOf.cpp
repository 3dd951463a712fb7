// Remembered class tests answer as dynamic_cast does, for many types sharing the few slots and
// through interfaces.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

#include "vorx/base/qorKindOf.h"

using namespace vorx;

namespace {

struct Tbase {
    virtual ~Tbase() = default;
};
struct Tinterface {
    virtual ~Tinterface() = default;
};
struct Tmiddle : Tbase {};
// Forty types, so that several share a slot; every third implements the interface, every other
// one derives from the middle class.
template <int N>
struct Tkind : std::conditional_t<N % 2 == 0, Tmiddle, Tbase> {};
template <int N>
struct TkindWithInterface : Tkind<N>, Tinterface {};
template <int N>
using TkindOf = std::conditional_t<N % 3 == 0, TkindWithInterface<N>, Tkind<N>>;

template <int... N>
std::vector<Tbase*> makeAll(std::integer_sequence<int, N...>) {
    return {new TkindOf<N>()...};
}

}  // namespace

TEST(KindOf, AnswersAsDynamicCastWhateverTheOrder) {
    const std::vector<Tbase*> objects = makeAll(std::make_integer_sequence<int, 40>());
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objects.size(); ++i) {
            // Forwards, then backwards, then every seventh: slots are taken over in other orders.
            const Tbase* o = objects[round == 1 ? objects.size() - 1 - i : round == 2 ? i * 7 % objects.size() : i];
            EXPECT_EQ(isKindOf<Tinterface>(o), dynamic_cast<const Tinterface*>(o) != nullptr);
            EXPECT_EQ(isKindOf<Tmiddle>(o), dynamic_cast<const Tmiddle*>(o) != nullptr);
            EXPECT_EQ(asKindOf<Tmiddle>(o), dynamic_cast<const Tmiddle*>(o));
            EXPECT_TRUE(isKindOf<Tbase>(o));
        }
    }
    EXPECT_FALSE(isKindOf<Tinterface>(static_cast<const Tbase*>(nullptr)));
    EXPECT_EQ(asKindOf<Tmiddle>(static_cast<const Tbase*>(nullptr)), nullptr);
    for (Tbase* o : objects) delete o;
}
