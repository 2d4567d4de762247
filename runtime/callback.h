// A callable whose copies share one closure: the lambda given is moved to the heap once, and
// every copy of the Callback holds it (the last holder frees it). std::function copies the
// closure on every copy and can name what it holds, which gives each lambda type of the program
// a copy function, a type query and a table of them; a Callback's lambda costs its call and its
// destruction only. The call is const, so no holder can tell that the closure is shared (a
// `mutable` lambda does not convert). One thread only, like the stage that runs them.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

template <class Signature> class Callback;

namespace callback_detail {
template <class T> struct IsStdFunction : std::false_type {};
template <class S> struct IsStdFunction<std::function<S>> : std::true_type {};
/// Whether a callable given stands for none: an empty std::function or a null pointer, which
/// make an empty Callback, as std::function does with them.
template <class F> bool none(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || IsStdFunction<F>::value)
        return !f;
    else
        return false;
}
} // namespace callback_detail

template <class R, class... Args> class Callback<R(Args...)> {
    template <class F>
    static constexpr bool kAccepts = !std::is_same_v<std::decay_t<F>, Callback> &&
                                     std::is_invocable_r_v<R, const std::decay_t<F>&, Args...>;

  public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    /// A lambda or another callable converts, as to std::function.
    template <class F, std::enable_if_t<kAccepts<F>, int> = 0> Callback(F&& f) {
        if (!callback_detail::none(f)) closure_ = new Held<std::decay_t<F>>(std::forward<F>(f));
    }
    Callback(const Callback& other) noexcept : closure_(other.closure_) {
        if (closure_) ++closure_->holders;
    }
    Callback(Callback&& other) noexcept : closure_(std::exchange(other.closure_, nullptr)) {}
    Callback& operator=(Callback other) noexcept {
        std::swap(closure_, other.closure_);
        return *this;
    }
    ~Callback() {
        if (closure_ && --closure_->holders == 0) closure_->drop(closure_);
    }

    explicit operator bool() const { return closure_ != nullptr; }
    friend bool operator==(const Callback& c, std::nullptr_t) { return !c; }

    /// Runs the closure; an empty Callback must not be called.
    R operator()(Args... args) const {
        return closure_->call(closure_, std::forward<Args>(args)...);
    }

  private:
    struct Closure {
        long holders;
        R (*call)(const Closure*, Args...);
        void (*drop)(Closure*); ///< destroys the closure and frees its memory
    };
    template <class F> struct Held final : Closure {
        template <class G> explicit Held(G&& g) : Closure{1, &run, &free}, fn(std::forward<G>(g)) {}
        static R run(const Closure* c, Args... args) {
            if constexpr (std::is_void_v<R>)
                std::invoke(static_cast<const Held*>(c)->fn, std::forward<Args>(args)...);
            else
                return std::invoke(static_cast<const Held*>(c)->fn, std::forward<Args>(args)...);
        }
        static void free(Closure* c) { delete static_cast<Held*>(c); }
        F fn;
    };
    Closure* closure_ = nullptr;
};

} // namespace rt
