#pragma once

#include <memory>

namespace kelta
{

// The one collaborator of type T that every service built without one shares, made on first use.
template <typename T> std::shared_ptr<T> shared_default()
{
    static const std::shared_ptr<T> instance = std::make_shared<T>();
    return instance;
}

} // namespace kelta
