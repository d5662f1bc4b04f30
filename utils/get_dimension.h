#pragma once

namespace kelta
{

// The size for the large screen when `is_large_screen`, else the one for the smaller screens.
template <typename T> T get_dimension(T small_value, T large_value, bool is_large_screen)
{
    return is_large_screen ? large_value : small_value;
}

} // namespace kelta
