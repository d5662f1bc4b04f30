/*
 * Checks three string helpers that work on whole characters instead of UTF-16 code units.
 * similar_strings yields the texts that differ from its input in one position, drawn from a fixed
 * alphabet; without_last_character and first_characters shorten a text without splitting a
 * surrogate pair. The expected lists are built from a local copy of the alphabet, so its symbols
 * and their order must match what similar_strings uses.
 */
#include "src/utils/string_utils.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

using kelta::first_characters;
using kelta::similar_strings;
using kelta::without_last_character;

namespace
{

// 24 capitals (no I, no O) and the digits 2 to 9 make 32 symbols. The sizes expected below follow
// from this: 31 candidates for a position that holds one of these symbols, 32 for any other
// character.
const QString ALPHABET = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");

// Keeps alphabet order, because the results are compared as ordered lists. A null QChar matches no
// symbol and so gives all 32, which is what "a", "0" and "O" need.
QStringList symbols_except(QChar skip)
{
    QStringList out;
    for (const QChar c : ALPHABET) {
        if (c != skip) {
            out << QString(c);
        }
    }
    return out;
}

} // namespace

TEST(SimilarStrings, OneCharacterInputs)
{
    struct Row
    {
        const char* name;
        QString input;
        QStringList expected;
    };
    const Row rows[] = {
        { "empty", QString(), {} },
        { "capital A", QStringLiteral("A"), symbols_except(QLatin1Char('A')) },
        { "lower-case a", QStringLiteral("a"), symbols_except(QChar()) },
        { "digit 0", QStringLiteral("0"), symbols_except(QChar()) },
        { "letter O", QStringLiteral("O"), symbols_except(QChar()) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(similar_strings(row.input), row.expected);
    }
}

TEST(SimilarStrings, PositionMajorOrder)
{
    const QStringList result = similar_strings(QStringLiteral("AB"));
    ASSERT_EQ(result.size(), 62);
    // Indexes 0 to 30 vary the first character and 31 to 61 the second. Each run skips the symbol
    // already there, so the first starts at B and the second goes from AA straight to AC.
    EXPECT_EQ(result.mid(0, 3), (QStringList { "BB", "CB", "DB" }));
    EXPECT_EQ(result.mid(29, 2), (QStringList { "8B", "9B" }));
    EXPECT_EQ(result.mid(31, 3), (QStringList { "AA", "AC", "AD" }));
    EXPECT_EQ(result.mid(60, 2), (QStringList { "A8", "A9" }));
    EXPECT_FALSE(result.contains(QStringLiteral("AB")));
}

TEST(SimilarStrings, TenCharacterCode)
{
    const QString code = QStringLiteral("K7M2PQ9XZA");
    const QStringList result = similar_strings(code);
    EXPECT_EQ(result.size(), 310);
    // The set drops duplicates, so an equal size proves that the 10 * 31 candidates are distinct.
    EXPECT_EQ(QSet<QString>(result.begin(), result.end()).size(), 310);
    for (const QString& candidate : result) {
        ASSERT_EQ(candidate.size(), code.size());
        int differences = 0;
        for (int i = 0; i < code.size(); ++i) {
            differences += candidate[i] != code[i];
        }
        EXPECT_EQ(differences, 1) << candidate.toStdString();
    }
    EXPECT_EQ(similar_strings(QStringLiteral("K7M2PQ9XZA23")).size(), 372);
}

TEST(SimilarStrings, PositionsCountCharacters)
{
    // One character outside the BMP: one position, 32 candidates of one character each.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QStringList result = similar_strings(emoji + QStringLiteral("A"));
    // 32 candidates for the emoji plus 31 for the A. Counting code units would see three positions
    // here.
    ASSERT_EQ(result.size(), 63);
    EXPECT_EQ(result.front(), QStringLiteral("AA"));
    EXPECT_EQ(result[32], emoji + QStringLiteral("B"));
}

TEST(WithoutLastCharacter, DropsOneCodePoint)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Row
    {
        const char* name;
        QString input;
        QString expected;
    };
    // The emoji takes two code units, and both must go together. Half a pair standing alone still
    // counts as one character to drop.
    const Row rows[] = {
        { "empty stays empty", QString(), QString() },
        { "one letter", QStringLiteral("A"), QString() },
        { "two letters", QStringLiteral("AB"), QStringLiteral("A") },
        { "accented letter", QStringLiteral("Aé"), QStringLiteral("A") },
        { "surrogate pair goes whole", QStringLiteral("A") + emoji, QStringLiteral("A") },
        { "lone high surrogate", QStringLiteral("A") + emoji.front(), QStringLiteral("A") },
        { "pair alone", emoji, QString() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(without_last_character(row.input), row.expected);
    }
}

TEST(FirstCharacters, CutsAtTheCountOfCharacters)
{
    const QString emoji = QString::fromUcs4(U"\U0001F511");
    struct Case
    {
        const char* name;
        QString text;
        qsizetype count;
        QString expected;
    };
    // Counts are in characters: three emoji and "x" are 4 characters but 7 code units. In the last
    // row a cut after 3 code units would leave half of the emoji.
    const std::vector<Case> cases {
        { "shorter text whole", QStringLiteral("Clés"), 52, QStringLiteral("Clés") },
        { "exact length whole", QString(52, QLatin1Char('a')), 52, QString(52, QLatin1Char('a')) },
        { "longer text cut", QString(60, QLatin1Char('b')), 52, QString(52, QLatin1Char('b')) },
        { "empty", QString(), 52, QString() },
        // A character outside the BMP counts once and is kept whole.
        { "surrogate pairs count once", emoji.repeated(3) + QStringLiteral("xyz"), 4,
            emoji.repeated(3) + QStringLiteral("x") },
        { "pair at the cut kept whole", QStringLiteral("ab") + emoji, 3, QStringLiteral("ab") + emoji },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_characters(c.text, c.count), c.expected);
    }
}
