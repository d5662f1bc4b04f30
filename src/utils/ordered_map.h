#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kelta
{

// Insertion-ordered map. Themes, JSON texts and response dictionaries print their keys in the
// order they were written, which QMap/QJsonObject would sort away.
template <typename K, typename V> class OrderedMap
{
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items)
    {
        for (const auto& item : items) {
            insert_or_assign(item.first, item.second);
        }
    }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    const_iterator find(const K& key) const
    {
        return std::find_if(m_items.begin(), m_items.end(), [&](const value_type& i) { return i.first == key; });
    }
    iterator find(const K& key)
    {
        return std::find_if(m_items.begin(), m_items.end(), [&](const value_type& i) { return i.first == key; });
    }
    bool contains(const K& key) const { return find(key) != m_items.end(); }

    // Throws std::out_of_range when the key is missing.
    const V& at(const K& key) const
    {
        auto it = find(key);
        if (it == m_items.end()) {
            throw std::out_of_range("OrderedMap: missing key");
        }
        return it->second;
    }
    V& at(const K& key)
    {
        auto it = find(key);
        if (it == m_items.end()) {
            throw std::out_of_range("OrderedMap: missing key");
        }
        return it->second;
    }

    // A new key goes to the end; an existing key keeps its place.
    V& operator[](const K& key)
    {
        auto it = find(key);
        if (it != m_items.end()) {
            return it->second;
        }
        m_items.emplace_back(key, V {});
        return m_items.back().second;
    }
    void insert_or_assign(const K& key, V value)
    {
        auto it = find(key);
        if (it != m_items.end()) {
            it->second = std::move(value);
        } else {
            m_items.emplace_back(key, std::move(value));
        }
    }

    bool erase(const K& key)
    {
        auto it = find(key);
        if (it == m_items.end()) {
            return false;
        }
        m_items.erase(it);
        return true;
    }

    std::vector<K> keys() const
    {
        std::vector<K> out;
        out.reserve(m_items.size());
        for (const auto& item : m_items) {
            out.push_back(item.first);
        }
        return out;
    }

    // Written out: clang instantiates a defaulted comparison eagerly, and JsonValue holds maps of itself.
    bool operator==(const OrderedMap& other) const { return m_items == other.m_items; }

private:
    std::vector<value_type> m_items;
};

} // namespace kelta
