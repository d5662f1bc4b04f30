#pragma once

#include <memory>
#include <utility>

namespace kelta
{

// Named flag of a request: construct a new instance from this request's arguments and keep it in
// place of the stored one.
struct SingletonRequest
{
    bool _singleton_new_instance = false;
};

// One shared instance of T for every place that asks singleton<T> instead of constructing T.
// The first request's arguments build it; later arguments are ignored unless the request asks for
// a new instance. Takes no lock: requests come from the GUI thread only.
template <typename T> class singleton
{
public:
    template <typename... Args> static std::shared_ptr<T> get_instance(Args&&... args)
    {
        return request(false, std::forward<Args>(args)...);
    }

    template <typename... Args> static std::shared_ptr<T> get_instance(SingletonRequest flags, Args&&... args)
    {
        return request(flags._singleton_new_instance, std::forward<Args>(args)...);
    }

    // Drops the shared instance, so that the next request builds one again; for tests that start from none.
    static void forget() { s_instance.reset(); }

private:
    template <typename... Args> static std::shared_ptr<T> request(bool new_instance, Args&&... args)
    {
        if (!s_instance || new_instance) {
            // Stored only once construction has succeeded.
            s_instance = std::make_shared<T>(std::forward<Args>(args)...);
        }
        return s_instance;
    }

    static inline std::shared_ptr<T> s_instance;
};

} // namespace kelta
