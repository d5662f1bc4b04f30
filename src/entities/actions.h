#pragma once

#include <QString>

#include <optional>

namespace kelta
{

// What the user came to do. A member compares equal to its own text ("checkout", "dropoff") and to
// nothing else; its name is not its text.
class Actions
{
public:
    static const Actions CHECKOUT;
    static const Actions DROPOFF;

    // The member whose text is exactly `text`; throws ValueError for any other text or none.
    static Actions from_text(const std::optional<QString>& text);
    static Actions from_text(Actions action) { return action; }

    // True for the two members and their two texts, exactly; never fails.
    static bool is_valid_action(Actions action);
    static bool is_valid_action(const QString& action);
    static bool is_valid_action(const std::optional<QString>& action);

    QString value() const;

    constexpr bool operator==(const Actions&) const = default;
    bool operator==(const QString& text) const { return value() == text; }

private:
    constexpr explicit Actions(int index)
        : m_index(index)
    {
    }

    int m_index;
};

inline constexpr Actions Actions::CHECKOUT { 0 };
inline constexpr Actions Actions::DROPOFF { 1 };

inline QString to_text(Actions action)
{
    return action.value();
}

} // namespace kelta
