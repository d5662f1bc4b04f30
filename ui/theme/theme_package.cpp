/*
 * Reads a directory of JSON theme files and turns them into finished theme trees in two passes.
 * The loader first parses every file, because a base may stand later in name order than the theme
 * that builds on it. Builder then works out each theme by name: raw() follows the chain of bases
 * and applies the changes to plain JSON, and build() resolves the palette references of that
 * result into ThemeValue nodes. Members are moved out of the parsed files as they are used, so the
 * cache of raw themes is what lets several themes share one base.
 */
#include "ui/theme/theme_package.h"

#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <map>
#include <set>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

// An object holding this key counts as a colour, not as a map, both when trees are merged and when
// they are resolved.
const char* const PALETTE_KEY = "$palette";

// A theme file as written, before its base and palette are applied.
struct ThemeFile
{
    // Used for error messages; it stays valid after the content has been taken.
    QString path;
    // The loader ensures that this is a JSON object. Members already taken stay behind as null
    // under their keys.
    Json content;
};

// A theme with its base applied and its palette colours not yet resolved.
struct RawTheme
{
    // References and joined texts stand here as written, so that a theme built on this one can
    // still give their colours other values.
    Json tree;
    Json palette;
};

[[noreturn]] void fail(const QString& path, const QString& what)
{
    throw ValueError(QStringLiteral("Theme file %1: %2").arg(path, what));
}

QString text_of(const std::string& s)
{
    return json_text(s);
}

// The member `key` of the file, taken out of it (each file is read once, by the builder); null when absent.
Json take_member(ThemeFile& file, const char* key, Json::value_t type)
{
    // A null result means only that the member is absent: a member written as null fails the type
    // check below.
    auto it = file.content.find(key);
    if (it == file.content.end()) {
        return Json();
    }
    if (it->type() != type) {
        fail(file.path, QStringLiteral("'%1' has the wrong type").arg(QString::fromLatin1(key)));
    }
    // Moving leaves a null under the key and does not erase it, so check_keys still sees the
    // member and iterators into the content stay valid.
    return std::move(*it);
}

QStringList split_path(const QString& path)
{
    // An empty path means the root of the tree. Splitting it would give one empty key instead of
    // no steps.
    return path.isEmpty() ? QStringList {} : path.split(QLatin1Char('.'));
}

// The map at a dotted path of `tree`; throws when a step is missing or not a map.
Json& map_at(Json& tree, const QStringList& path, const QString& file_path)
{
    Json* node = &tree;
    for (const QString& key : path) {
        auto it = node->find(key.toStdString());
        if (it == node->end() || !it->is_object()) {
            fail(file_path, QStringLiteral("no map at '%1'").arg(path.join(QLatin1Char('.'))));
        }
        node = &*it;
    }
    return *node;
}

// Values of `changes` replace those of `target` in place; maps merge into maps; new keys go last. The values are
// moved out of `changes`.
void merge(Json& target, Json& changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        auto existing = target.find(it.key());
        // A palette reference is replaced whole. Merging {"size": 1} into {"$palette": "line"}
        // would give an object with two members, which colour() refuses.
        const bool both_maps = existing != target.end() && existing->is_object() && it->is_object()
            && !it->contains(PALETTE_KEY) && !existing->contains(PALETTE_KEY);
        if (both_maps) {
            merge(*existing, *it);
        } else {
            // Assigning to a key that exists keeps its position and a new key is appended, so the
            // order of the base survives the merge.
            target[it.key()] = std::move(*it);
        }
    }
}

// Runs after changes and removals, so a list must name the keys left by then, new ones included.
// An empty path orders the top level.
void apply_order(Json& tree, const Json& order, const QString& file_path)
{
    for (auto it = order.begin(); it != order.end(); ++it) {
        const QString path = text_of(it.key());
        Json& node = map_at(tree, split_path(path), file_path);
        // Equal length, known keys and no repeats together prove that the list is a permutation.
        // For a map with keys a, b and c, the list [a, b] fails here and [a, b, b] fails at its
        // second b.
        if (!it->is_array() || it->size() != node.size()) {
            fail(file_path, QStringLiteral("the order of '%1' must list each key once").arg(path));
        }
        Json reordered = Json::object();
        for (const Json& key : *it) {
            if (!key.is_string() || !node.contains(key.get<std::string>())
                || reordered.contains(key.get<std::string>())) {
                fail(file_path, QStringLiteral("the order of '%1' must list each key once").arg(path));
            }
            reordered[key.get<std::string>()] = node[key.get<std::string>()];
        }
        node = std::move(reordered);
    }
}

// Entries are applied one after another, so a path below a map that an earlier entry removed fails
// in map_at.
void apply_removals(Json& tree, const Json& removals, const QString& file_path)
{
    for (const Json& entry : removals) {
        if (!entry.is_string()) {
            fail(file_path, QStringLiteral("'remove' holds a path that is not a text"));
        }
        QStringList path = split_path(text_of(entry.get<std::string>()));
        if (path.isEmpty()) {
            fail(file_path, QStringLiteral("'remove' holds an empty path"));
        }
        // The last step is the key to erase and the rest leads to its map: "button.hover.color"
        // erases "color" from the map at "button.hover".
        const QString last = path.takeLast();
        Json& parent = map_at(tree, path, file_path);
        if (parent.erase(last.toStdString()) == 0) {
            fail(file_path, QStringLiteral("nothing to remove at '%1'").arg(text_of(entry.get<std::string>())));
        }
    }
}

// Builds themes on demand and caches them in raw form. Palette colours are resolved for the
// requested theme alone, after its whole chain of bases has been applied.
class Builder
{
public:
    explicit Builder(std::map<QString, ThemeFile> files)
        : m_files(std::move(files))
    {
    }

    // Returns the cached theme or builds it, calling itself for the base. The name must be a key
    // of m_files. The reference stays valid while other themes are added, since std::map does not
    // move its elements.
    const RawTheme& raw(const QString& name)
    {
        auto done = m_raw.find(name);
        if (done != m_raw.end()) {
            return done->second;
        }
        ThemeFile& file = m_files.at(name);
        // A name that is still being built and is asked for again closes a loop: with a based on b
        // and b based on a, the second request for a fails here instead of recursing without end.
        if (!m_building.insert(name).second) {
            fail(file.path, QStringLiteral("its bases form a loop"));
        }
        // The file's members go into its theme: nothing reads the file's content again.
        RawTheme theme;
        Json palette = take_member(file, "palette", Json::value_t::object);
        auto base = file.content.find("base");
        if (base == file.content.end()) {
            check_keys(file, { "palette", "theme" });
            theme.tree = take_member(file, "theme", Json::value_t::object);
            if (theme.tree.is_null()) {
                fail(file.path, QStringLiteral("it has neither 'theme' nor 'base'"));
            }
            // A missing palette becomes an empty object, so themes built on this one have an
            // object to merge their colours into.
            theme.palette = palette.is_null() ? Json::object() : std::move(palette);
        } else {
            check_keys(file, { "base", "palette", "changes", "remove", "order" });
            // Checked before the recursive call because m_files.at would throw an exception of the
            // standard library that does not name the file.
            if (!base->is_string() || !m_files.contains(text_of(base->get<std::string>()))) {
                fail(file.path, QStringLiteral("unknown base %1").arg(text_of(base->dump())));
            }
            // This copies the base, so the edits below leave the cached theme intact for others
            // that build on it.
            theme = raw(text_of(base->get<std::string>()));
            if (!palette.is_null()) {
                merge(theme.palette, palette);
            }
            Json changes = take_member(file, "changes", Json::value_t::object);
            if (!changes.is_null()) {
                merge(theme.tree, changes);
            }
            // The steps run in a fixed order: removals may hit keys that the changes added, and
            // the order lists are checked against the final set of keys.
            const Json removals = take_member(file, "remove", Json::value_t::array);
            if (!removals.is_null()) {
                apply_removals(theme.tree, removals, file.path);
            }
            const Json order = take_member(file, "order", Json::value_t::object);
            if (!order.is_null()) {
                apply_order(theme.tree, order, file.path);
            }
        }
        m_building.erase(name);
        return m_raw.emplace(name, std::move(theme)).first->second;
    }

    ThemeValue build(const QString& name)
    {
        const RawTheme& theme = raw(name);
        return resolve(theme.tree, theme.palette, m_files.at(name).path);
    }

private:
    // Each of the two forms of file has its own set of members, so a file with both "base" and
    // "theme" is refused instead of having one of them ignored.
    static void check_keys(const ThemeFile& file, std::initializer_list<const char*> allowed)
    {
        for (auto it = file.content.begin(); it != file.content.end(); ++it) {
            bool known = false;
            for (const char* key : allowed) {
                known = known || it.key() == key;
            }
            if (!known) {
                fail(file.path, QStringLiteral("unknown member '%1'").arg(text_of(it.key())));
            }
        }
    }

    // Both callers have checked that the reference holds the palette key. The palette entry must
    // be a text, so one palette colour cannot refer to another.
    static QString colour(const Json& ref, const Json& palette, const QString& path)
    {
        const Json& name = ref.at(PALETTE_KEY);
        if (ref.size() != 1 || !name.is_string()) {
            fail(path, QStringLiteral("bad palette reference %1").arg(text_of(ref.dump())));
        }
        auto it = palette.find(name.get<std::string>());
        if (it == palette.end() || !it->is_string()) {
            fail(path, QStringLiteral("unknown palette colour '%1'").arg(text_of(name.get<std::string>())));
        }
        return text_of(it->get<std::string>());
    }

    static ThemeValue resolve(const Json& node, const Json& palette, const QString& path)
    {
        switch (node.type()) {
        case Json::value_t::string:
            return ThemeValue(text_of(node.get<std::string>()));
        case Json::value_t::boolean:
            return ThemeValue(node.get<bool>());
        case Json::value_t::number_integer:
            return ThemeValue(node.get<qint64>());
        case Json::value_t::number_unsigned:
            // The JSON parser stores non-negative integers as unsigned. Values above
            // 9223372036854775807 do not fit qint64 and go to the failure at the end.
            if (node.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
                break;
            }
            return ThemeValue(node.get<qint64>());
        // With the palette colour "line" set to "#ccc", ["1px solid ", {"$palette": "line"}] gives
        // "1px solid #ccc". An empty array gives an empty text, and a number among the pieces is
        // an error.
        case Json::value_t::array: {
            QString joined;
            for (const Json& piece : node) {
                if (piece.is_string()) {
                    joined += text_of(piece.get<std::string>());
                } else if (piece.is_object() && piece.contains(PALETTE_KEY)) {
                    joined += colour(piece, palette, path);
                } else {
                    fail(path, QStringLiteral("bad piece of a joined text %1").arg(text_of(piece.dump())));
                }
            }
            return ThemeValue(joined);
        }
        case Json::value_t::object: {
            if (node.contains(PALETTE_KEY)) {
                return ThemeValue(colour(node, palette, path));
            }
            ThemeValue::Map map;
            for (auto it = node.begin(); it != node.end(); ++it) {
                map.insert_or_assign(text_of(it.key()), resolve(*it, palette, path));
            }
            return ThemeValue(std::move(map));
        }
        // Null and numbers with a fraction end up here and are refused.
        default:
            break;
        }
        fail(path, QStringLiteral("value %1 is not a text, an integer, a boolean or a map").arg(text_of(node.dump())));
    }

    // Still needed after a theme is built, for the path in messages about its colours.
    std::map<QString, ThemeFile> m_files;
    std::map<QString, RawTheme> m_raw;
    // Names whose raw() call has not finished, which is the current chain of bases.
    std::set<QString> m_building;
};

} // namespace

// A missing directory throws EnvironmentError, while one without theme files gives an empty
// package. A fault in one file stops the whole load.
ThemePackage load_theme_package(const QString& dir)
{
    static const QRegularExpression name_form(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    const QDir theme_dir(dir);
    if (!theme_dir.exists()) {
        throw EnvironmentError(QStringLiteral("Theme directory not found: %1").arg(dir));
    }
    std::map<QString, ThemeFile> files;
    const QStringList names = theme_dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name);
    for (const QString& file_name : names) {
        // Drops the five characters of ".json": "dark.json" gives "dark".
        const QString name = file_name.chopped(5);
        const QString path = theme_dir.filePath(file_name);
        if (!name_form.match(name).hasMatch()) {
            fail(path, QStringLiteral("a theme name holds only letters, digits and '_'"));
        }
        Json content = read_json_file(path);
        if (!content.is_object()) {
            fail(path, QStringLiteral("it does not hold a JSON object"));
        }
        files.emplace(name, ThemeFile { path, std::move(content) });
    }

    Builder builder(std::move(files));
    ThemePackage package;
    for (const QString& file_name : names) {
        const QString name = file_name.chopped(5);
        // A template is only a base: its palette may leave colours for each theme to give.
        if (!name.startsWith(QLatin1Char('_'))) {
            package.insert_or_assign(name, std::make_shared<ThemeValue>(builder.build(name)));
        }
    }
    return package;
}

} // namespace kelta
