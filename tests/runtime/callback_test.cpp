// Callback: copies share one closure, which dies with its last holder; arguments and results
// pass through; an empty one says so, and so does one made of an empty std::function.
#include "runtime/callback.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using rt::Callback;

namespace {

TEST(Callback, CopiesShareOneClosureThatDiesWithTheLastHolder) {
    auto life = std::make_shared<int>(0); // its use count: the closure's copies of it alive
    std::weak_ptr<int> watch = life;
    Callback<int()> first = [life] { return ++*life; };
    life.reset();
    EXPECT_EQ(watch.use_count(), 1);
    {
        Callback<int()> copy = first;
        Callback<int()> assigned;
        assigned = copy;
        EXPECT_EQ(watch.use_count(), 1) << "a copy must not copy the closure";
        EXPECT_EQ(first(), 1);
        EXPECT_EQ(copy(), 2);
        EXPECT_EQ(assigned(), 3);
    }
    EXPECT_FALSE(watch.expired()) << "the first holder still holds it";
    Callback<int()> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(moved(), 4);
    moved = nullptr;
    EXPECT_TRUE(watch.expired());
}

TEST(Callback, ReassigningItselfOrAnotherFreesOnlyWhatNoOneHolds) {
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    std::weak_ptr<int> wa = a, wb = b;
    Callback<int()> f = [a] { return *a; }, g = [b] { return *b; };
    a.reset(), b.reset();
    Callback<int()>& itself = f; // through a reference: the compiler would flag `f = f`
    f = itself;
    EXPECT_EQ(f(), 1);
    f = g;
    EXPECT_TRUE(wa.expired());
    EXPECT_EQ(f(), 2);
    g = nullptr;
    EXPECT_FALSE(wb.expired());
    f = std::move(f);
    EXPECT_EQ(f(), 2);
}

TEST(Callback, PassesArgumentsAndResults) {
    Callback<void(int&, const std::string&)> add = [](int& n, const std::string& s) {
        n += static_cast<int>(s.size());
    };
    int n = 1;
    add(n, "four");
    EXPECT_EQ(n, 5);
    Callback<std::unique_ptr<int>(std::unique_ptr<int>)> pass = [](std::unique_ptr<int> p) {
        *p += 1;
        return p;
    };
    EXPECT_EQ(*pass(std::make_unique<int>(41)), 42);
    Callback<void()> discards = [] { return 7; }; // a result not asked for is dropped
    discards();
}

TEST(Callback, EmptyUntilGivenACallable) {
    Callback<void()> none, null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_TRUE(null == nullptr);
    void (*noFunction)() = nullptr;
    EXPECT_FALSE(Callback<void()>(noFunction)) << "a null function pointer is no callable";
    EXPECT_FALSE(Callback<void()>(std::function<void()>())) << "nor an empty std::function";
    EXPECT_TRUE(Callback<void()>(std::function<void()>([] {})));
    none = [] {};
    EXPECT_TRUE(none);
    EXPECT_TRUE(none != nullptr);
}

} // namespace
