/*
 * Checks Translator against two sets of folders: small ones written into a temporary directory,
 * and the ones the program ships under TRANSLATIONS_DIR(). The COMPANY variable picks the folder
 * when a Translator is constructed, so it must be set before that. Page texts come from
 * load_translations() and stay in the object until a later load replaces them, while get_message()
 * and translate_back() read the status file again at each call. Warnings are read through a
 * StderrCapture that has to be alive during the call under test. The last tests compare the
 * editions' shipped folders with the table built here and with the default folder.
 */
#include "ui/i18n.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "src/utils/ordered_map.h"
#include "tests/support/env_scope.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kelta
{
namespace
{

// Warnings go to standard error until logging is set up; the tests read them there.
class StderrCapture
{
public:
    // GoogleTest allows one standard error capture at a time and aborts on a second, so two of
    // these objects must not be active together. Loops below therefore create theirs inside the
    // body.
    StderrCapture() { ::testing::internal::CaptureStderr(); }
    // Ends a capture that take() did not end, for instance when a fatal assertion leaves the test
    // early. Without this the next test could not start its own capture.
    ~StderrCapture()
    {
        if (!m_taken) {
            ::testing::internal::GetCapturedStderr();
        }
    }
    // Returns what was written since construction and ends the capture, so it may be called once
    // per object. Text written afterwards goes to the real standard error again.
    QString take()
    {
        m_taken = true;
        return QString::fromStdString(::testing::internal::GetCapturedStderr());
    }

private:
    // Tells the destructor that the capture is already over, because GoogleTest has nothing left
    // to hand out a second time.
    bool m_taken = false;
};

// Gives each test an empty temporary directory, with page files expected under `ui` and status
// files under `src`. Tests write the files they need first and then build translators with make().
class TranslatorTest : public ::testing::Test
{
protected:
    // Holds the COMPANY value for the test. Changing it affects translators constructed
    // afterwards; one that already exists keeps its folder.
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without
        // a usable directory.
        ASSERT_TRUE(m_dir.isValid());
        // The constructor throws KeyError when COMPANY is unset or unknown, so a valid value must
        // be there before the first make().
        m_env.set("COMPANY", "default");
    }

    // Root of the page files. Below it come the edition's folder, the section and the language, as
    // in ui/default/home/fr.json.
    QString pages() const { return m_dir.filePath(QStringLiteral("ui")); }
    // Root of the status files, which have no section level: src/default/fr.json holds all the
    // messages of one language.
    QString statuses() const { return m_dir.filePath(QStringLiteral("src")); }
    // Passes both roots explicitly, which keeps the shipped files out of the test. It creates no
    // directory, so a test that writes nothing sees missing files.
    Translator make(const QString& lang) const { return Translator(lang, pages(), statuses()); }

    // Creates the parent directories and replaces a file that is already there, which lets a test
    // change a file between two calls. The assertions in here leave this helper but not the
    // calling test, which carries on with the failure recorded.
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = m_dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QFile::write() returns the number of bytes written or -1, so a short write and an error
        // both fail here.
        ASSERT_EQ(file.write(content), content.size());
    }

private:
    // Removed with its contents when the fixture is destroyed. GoogleTest builds a new fixture for
    // each test, so files do not carry over.
    QTemporaryDir m_dir;
};

// The warning belongs to the load and not to the lookup: one load followed by two tr() calls must
// give one warning. An unknown key comes back in square brackets.
TEST_F(TranslatorTest, MissingPageFileGivesBracketedKeysAndLogsOnceAtLoad)
{
    Translator translator = make(QStringLiteral("fr"));
    StderrCapture capture;
    translator.load_translations(QStringLiteral("home"));
    EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("[title]"));
    EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("[title]"));
    const QString out = capture.take();
    // The path follows the colon without a space. Counting this text inside the output, rather
    // than comparing whole lines, leaves room for a prefix before the message.
    const QString line
        = QStringLiteral("No translation file found for :") + pages() + QStringLiteral("/default/home/fr.json");
    EXPECT_EQ(out.count(line), 1) << out.toStdString();
    // Looking up a missing key must not add it to the table.
    EXPECT_TRUE(translator.translations().isEmpty());
}

// A key missing from a file that was found gives the bracketed key too, but silently, as the empty
// capture shows.
TEST_F(TranslatorTest, PageFileTextsAndMissingKey)
{
    write(QStringLiteral("ui/default/home/fr.json"), R"({"title": "Bienvenue", "start": "Commencer"})");
    Translator translator = make(QStringLiteral("fr"));
    StderrCapture capture;
    translator.load_translations(QStringLiteral("home"));
    EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("Bienvenue"));
    EXPECT_EQ(translator.tr(QStringLiteral("subtitle")), QStringLiteral("[subtitle]"));
    // Qt's == treats an empty and a null string as equal, so this means that nothing was written.
    EXPECT_EQ(capture.take(), QString());
}

// The code becomes the file name without any change of case. This needs a case-sensitive file
// system: where case is folded, the second write would replace the first file and `lower` would
// read BIENVENUE.
TEST_F(TranslatorTest, LanguageCodeIsUsedUnchanged)
{
    write(QStringLiteral("ui/default/home/fr.json"), R"({"title": "Bienvenue"})");
    write(QStringLiteral("ui/default/home/FR.json"), R"({"title": "BIENVENUE"})");
    Translator lower = make(QStringLiteral("fr"));
    Translator upper = make(QStringLiteral("FR"));
    lower.load_translations(QStringLiteral("home"));
    upper.load_translations(QStringLiteral("home"));
    EXPECT_EQ(lower.tr(QStringLiteral("title")), QStringLiteral("Bienvenue"));
    EXPECT_EQ(upper.tr(QStringLiteral("title")), QStringLiteral("BIENVENUE"));
    EXPECT_EQ(upper.lang(), QStringLiteral("FR"));
}

// An empty language code is accepted and leads to a file named `.json`. The warnings here name the
// full path, unlike those for a refused code, which name the code instead.
TEST_F(TranslatorTest, EmptyLanguageReadsDotJson)
{
    Translator translator = make(QString());
    StderrCapture capture;
    translator.load_translations(QStringLiteral("home"));
    EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("[title]"));
    EXPECT_EQ(translator.get_message(QStringLiteral("A200")), QStringLiteral("Unknown status code"));
    const QString out = capture.take();
    EXPECT_TRUE(out.contains(
        QStringLiteral("No translation file found for :") + pages() + QStringLiteral("/default/home/.json")))
        << out.toStdString();
    EXPECT_TRUE(
        out.contains(QStringLiteral("Translation file not found: ") + statuses() + QStringLiteral("/default/.json")))
        << out.toStdString();
}

// A file that exists but cannot be used is an error for the caller, not a missing file. The four
// bad files are cut-off JSON, a value that is a number, an array at the top level, and a byte that
// is not UTF-8.
TEST_F(TranslatorTest, MalformedPageFileReachesTheCallerWithoutWarning)
{
    write(QStringLiteral("ui/default/home/fr.json"), R"({"title": "Bienvenue"})");
    write(QStringLiteral("ui/default/help/fr.json"), R"({"title": )");
    write(QStringLiteral("ui/default/end/fr.json"), R"({"title": 3})");
    write(QStringLiteral("ui/default/lockers/fr.json"), R"(["title"])");
    // Written as an ordinary literal because a raw one would keep the backslash and letters of
    // \xff as text. The byte 0xFF cannot occur in valid UTF-8.
    write(QStringLiteral("ui/default/action/fr.json"), QByteArray("{\"title\": \"\xff\"}"));
    Translator translator = make(QStringLiteral("fr"));
    // Loads good texts first, so that the loop can show that a failed load leaves the earlier
    // table whole.
    translator.load_translations(QStringLiteral("home"));
    for (const char* section : { "help", "end", "lockers", "action" }) {
        SCOPED_TRACE(section);
        // Declared in the loop body so that it is destroyed before the next round starts another
        // capture.
        StderrCapture capture;
        EXPECT_THROW(translator.load_translations(QString::fromLatin1(section)), ValueError);
        EXPECT_EQ(capture.take(), QString());
        EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("Bienvenue"));
    }
}

// Something does exist at the path but cannot be read as a file, so the load throws
// EnvironmentError instead of warning and keeping the old texts.
TEST_F(TranslatorTest, DirectoryInPlaceOfTheFileReachesTheCaller)
{
    ASSERT_TRUE(QDir().mkpath(pages() + QStringLiteral("/default/home/fr.json")));
    Translator translator = make(QStringLiteral("fr"));
    EXPECT_THROW(translator.load_translations(QStringLiteral("home")), EnvironmentError);
}

// `start` survives the load of `help`, which has no file, and is gone after `end`, whose file
// holds just `thanks`. A successful load thus replaces the whole table and does not merge into it.
TEST_F(TranslatorTest, SecondLoadReplacesWhenTheFileExistsAndKeepsOtherwise)
{
    write(QStringLiteral("ui/default/home/fr.json"), R"({"title": "Bienvenue", "start": "Commencer"})");
    write(QStringLiteral("ui/default/end/fr.json"), R"({"thanks": "Merci"})");
    Translator translator = make(QStringLiteral("fr"));
    translator.load_translations(QStringLiteral("home"));
    translator.load_translations(QStringLiteral("help"));
    EXPECT_EQ(translator.tr(QStringLiteral("start")), QStringLiteral("Commencer"));
    translator.load_translations(QStringLiteral("end"));
    EXPECT_EQ(translator.tr(QStringLiteral("thanks")), QStringLiteral("Merci"));
    EXPECT_EQ(translator.tr(QStringLiteral("start")), QStringLiteral("[start]"));
}

// The same const translator gives the new A404 text after the file is rewritten, so messages are
// not kept in the object. A code the file lacks gives a fixed English text, whatever the language.
TEST_F(TranslatorTest, StatusMessagesAreReadAtEveryCall)
{
    write(QStringLiteral("src/default/fr.json"), R"({"A200": "Casier ouvert.", "A404": "Code introuvable."})");
    const Translator translator = make(QStringLiteral("fr"));
    EXPECT_EQ(translator.get_message(QStringLiteral("A404")), QStringLiteral("Code introuvable."));
    EXPECT_EQ(translator.get_message(QStringLiteral("A999")), QStringLiteral("Unknown status code"));
    // This compares two vectors, so the order of the codes counts as well as their values.
    EXPECT_EQ(translator.translate_back().keys(), (std::vector<QString> { "A200", "A404" }));

    write(QStringLiteral("src/default/fr.json"), R"({"A404": "Ce code est inconnu."})");
    EXPECT_EQ(translator.get_message(QStringLiteral("A404")), QStringLiteral("Ce code est inconnu."));
}

// The opposite of the page texts, which warn once at load: get_message() and translate_back() each
// open the file and each log its absence, hence a count of 2.
TEST_F(TranslatorTest, MissingStatusFileLogsAtEveryCall)
{
    const Translator translator = make(QStringLiteral("en"));
    StderrCapture capture;
    EXPECT_EQ(translator.get_message(QStringLiteral("A200")), QStringLiteral("Unknown status code"));
    EXPECT_TRUE(translator.translate_back().empty());
    const QString out = capture.take();
    const QString line
        = QStringLiteral("Translation file not found: ") + statuses() + QStringLiteral("/default/en.json");
    EXPECT_EQ(out.count(line), 2) << out.toStdString();
}

// The folder is looked up from COMPANY rather than copied from it: `vantrelcity` gives the folder
// `vantrel`. The lookup respects case, so `Default` throws KeyError from the constructor just as
// an unset variable does.
TEST_F(TranslatorTest, TranslationFolderComesFromTheProfile)
{
    m_env.set("COMPANY", "vantrelcity");
    EXPECT_EQ(make(QStringLiteral("fr")).translation(), QStringLiteral("vantrel"));
    m_env.set("COMPANY", "Default");
    EXPECT_THROW(make(QStringLiteral("fr")), KeyError);
    m_env.unset("COMPANY");
    EXPECT_THROW(make(QStringLiteral("fr")), KeyError);
}

// Language codes and sections become parts of a path, so values that could leave the folder are
// refused before a path is made. The caller sees what a missing file gives: a warning, bracketed
// keys and the fixed status text, without an exception.
TEST_F(TranslatorTest, RefusedLanguageCodesAndSectionsBehaveAsMissingFilesAndNameNoPath)
{
    // Files where the refused values would lead if they were made into paths.
    write(QStringLiteral("ui/default/fr.json"), R"({"title": "outside"})");
    // Section `../home` would resolve to this file from ui/default. Language `../fr` in section
    // `home`, and the sections `.` and empty, would resolve to the one written above.
    write(QStringLiteral("ui/home/fr.json"), R"({"title": "outside"})");
    write(QStringLiteral("ui/default/home/ en.json"), R"({"title": "blank"})");
    write(QStringLiteral("src/fr.json"), R"({"A200": "outside"})");
    write(QStringLiteral("src/default/ en.json"), R"({"A200": "blank"})");
    // One refused value per row. The other value in the row is valid, so the warning can be traced
    // to the one under test.
    struct Case
    {
        const char* name;
        QString lang;
        QString section;
        QString refused; // what the warnings name
    };
    // The warning shows the value quoted and escaped: `fr` with a line break must appear as a
    // backslash and the letter n between the quotes, so the value cannot split the log line in
    // two.
    const std::vector<Case> cases {
        { "leading blank, as LANGUAGES lists it", " en", "home", "invalid language code ' en'" },
        { "parent in language", "../fr", "home", "invalid language code '../fr'" },
        { "slash in language", "fr/x", "home", "invalid language code 'fr/x'" },
        { "one letter", "f", "home", "invalid language code 'f'" },
        { "line break in language", "fr\n", "home", "invalid language code 'fr\\n'" },
        { "parent in section", "fr", "../home", "invalid page section '../home'" },
        { "slash in section", "fr", "home/x", "invalid page section 'home/x'" },
        { "dot section", "fr", ".", "invalid page section '.'" },
        { "empty section", "fr", "", "invalid page section ''" },
    };
    // Each row uses a translator that has loaded nothing. A result of `outside` or `blank` instead
    // of `[title]` would mean that one of the files above had been read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Translator translator = make(c.lang);
        StderrCapture capture;
        EXPECT_NO_THROW(translator.load_translations(c.section));
        EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("[title]"));
        const QString out = capture.take();
        EXPECT_TRUE(out.contains(QStringLiteral("No translation file found for :") + c.refused)) << out.toStdString();
        // The warning names the refused value in place of a path, so the page root must not appear
        // in the output.
        EXPECT_FALSE(out.contains(pages())) << out.toStdString();
    }
    for (const Case& c : cases) {
        // Status files have no section level, so the rows that test a section have nothing to show
        // here. Of the nine rows, the five with a refused language remain.
        if (c.section != QStringLiteral("home")) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const Translator translator = make(c.lang);
        StderrCapture capture;
        EXPECT_EQ(translator.get_message(QStringLiteral("A200")), QStringLiteral("Unknown status code"));
        EXPECT_TRUE(translator.translate_back().empty());
        const QString out = capture.take();
        EXPECT_TRUE(out.contains(QStringLiteral("Translation file not found: ") + c.refused)) << out.toStdString();
    }
    // A refused section keeps the texts already loaded, as a missing file does.
    write(QStringLiteral("ui/default/home/fr.json"), R"({"title": "Bienvenue"})");
    Translator translator = make(QStringLiteral("fr"));
    translator.load_translations(QStringLiteral("home"));
    // If this section were followed, ui/home/fr.json would replace the text with `outside`.
    translator.load_translations(QStringLiteral("../home"));
    EXPECT_EQ(translator.tr(QStringLiteral("title")), QStringLiteral("Bienvenue"));
    for (const char* lang : { "fr", "FR", "en-GB", "pt_BR", "" }) {
        SCOPED_TRACE(lang);
        EXPECT_NO_THROW(make(QString::fromLatin1(lang)));
    }
}

// Uses the constructor without directories, which reads the program's own files. COMPANY is still
// `default` from SetUp(), so the expected warning path runs through that folder.
TEST_F(TranslatorTest, ProgramDirectoriesHoldTheShippedFiles)
{
    Translator translator(QStringLiteral("fr"));
    translator.load_translations(QStringLiteral("global"));
    EXPECT_EQ(translator.tr(QStringLiteral("help_button")), QStringLiteral("AIDE"));
    EXPECT_EQ(translator.get_message(QStringLiteral("A404")), QStringLiteral("Code introuvable."));
    // Started after the loads that succeed, so the output holds just the warning for the section
    // that does not exist.
    StderrCapture capture;
    translator.load_translations(QStringLiteral("no_such_section"));
    EXPECT_TRUE(capture.take().contains(QStringLiteral("No translation file found for :") + TRANSLATIONS_DIR()
        + QStringLiteral("/default/no_such_section/fr.json")));
}

// Every section of the default journey's pages and every status code, in French and English.
TEST_F(TranslatorTest, ShippedDefaultEditionFilesAreComplete)
{
    // A section with its complete list of keys, not a sample: the size check below makes one extra
    // key in the file fail too.
    struct Section
    {
        const char* name;
        std::vector<QString> keys;
    };
    const std::vector<Section> sections {
        { "global", { "help_button" } },
        { "home", { "start_button" } },
        { "action", { "title", "dropoff_button", "collect_button" } },
        { "code_basic_validation", { "title", "title_scan", "validate_button" } },
        { "algo_identification", { "title", "instruction", "validate_button" } },
        { "algo_validation", { "title", "back_btn", "validate_button" } },
        { "lockers",
            { "title", "previous", "next", "open_locker", "starts_on", "dropoff", "checkout", "registered", "None" } },
        { "open_locker", { "title", "instruction", "confirm_drop_or_checkout" } },
        { "end", { "end_message", "back_home_button", "open_again_button" } },
        { "help", { "title", "phone", "time_slots", "back_home", "my_name_is" } },
        { "screen_lock", { "lock_message", "try_again_message", "unlock_button" } },
        { "code_unlock_screen", { "title", "back_btn", "assistance_message", "validate_button" } },
        { "check_anomalies",
            { "title", "yes", "no", "validate", "anomaly_1", "anomaly_2", "anomaly_3", "anomaly_4", "anomaly_5",
                "anomaly_6" } },
        { "miles", { "title" } },
    };
    // Compared as a vector with the keys of the status file, so this list must follow the order in
    // that file. A new status code has to be added here as well as in both languages.
    const std::vector<QString> codes { "A200", "A201", "A202", "A203", "A204", "A205", "A210", "A300", "A400", "A401",
        "A402", "A403", "A404", "A405", "A406", "A407", "A410", "A500", "A501", "A502", "A503", "A504", "A600", "A601",
        "A602", "A603" };
    for (const char* lang : { "fr", "en" }) {
        SCOPED_TRACE(lang);
        for (const Section& section : sections) {
            SCOPED_TRACE(section.name);
            Translator translator(QString::fromLatin1(lang));
            StderrCapture capture;
            translator.load_translations(QString::fromLatin1(section.name));
            // A missing file would throw nothing and just warn, so silence is what shows that the
            // section's file was found.
            EXPECT_EQ(capture.take(), QString());
            // The same number of keys, together with each listed key being present, means the two
            // sets are equal. The cast brings Qt's signed size to the unsigned type of the vector.
            EXPECT_EQ(std::size_t(translator.translations().size()), section.keys.size());
            for (const QString& key : section.keys) {
                // Needed beside the check on tr(), which gives a missing key back in brackets and
                // so would never look empty for it.
                EXPECT_TRUE(translator.translations().contains(key)) << key.toStdString();
                EXPECT_FALSE(translator.tr(key).isEmpty()) << key.toStdString();
            }
        }
        // No load is needed first, because translate_back() reads the status file by itself.
        const Translator translator(QString::fromLatin1(lang));
        EXPECT_EQ(translator.translate_back().keys(), codes);
    }
}

// Section name to the keys it must give.
using Sections = std::map<QString, QStringList>;

// The texts of an edition's translation folder. One row an edition.
struct EditionTexts
{
    // Serves both as the COMPANY value and as the name of the folder under TRANSLATIONS_DIR(), so
    // a row works only for an edition where the two are the same.
    const char* company;
    // The sections of the edition's own pages, and those of the default folder's names whose keys the edition's pages
    // read instead: exactly these keys. Every other section of the folder is one that the default folder holds too.
    Sections own {};
    // Sections that the default folder holds too, with exactly these keys, which are also the default folder's.
    Sections shared {};
    // Every section of the folder (empty: not checked).
    QStringList folders {};
};

// Used for the car and bike anomaly pages of two editions, so a change here alters what all of
// those files must hold.
const QStringList ANOMALIES { "title", "yes", "no", "validate", "anomaly_1", "anomaly_2", "anomaly_3", "anomaly_4",
    "anomaly_5", "anomaly_6" };
// The five keys that both vehicle grid pages of `vorrel` have in common. Each page adds four of
// its own, which makes nine keys for `vehicle_bodywork` and nine for `vehicle_mechanical`.
const QStringList GRID { "title", "element_header", "good_condition", "bad_condition", "validate_button" };
// One list for the `dropoff_info` section of both `vorrel` and `belltrove`: their files must keep
// the same twelve keys.
const QStringList DROPOFF_INFO { "title", "parking_label", "etage_label", "connecteur_label", "test_label",
    "multimedia_label", "connectivite_label", "cluster_label", "next_button", "parking_placeholder",
    "commentaire_placeholder", "test_commentaire_placeholder" };

// The table that both edition tests walk through. A row with just a name, such as `dovrin`, states
// that the folder holds no section beyond the default folder's names. A new edition needs a row
// here to be checked at all.
const std::vector<EditionTexts>& edition_texts()
{
    // Built once, at the first call. That happens while a test runs, when the key lists above
    // already exist.
    static const std::vector<EditionTexts> editions {
        { "dovrin" },
        { "harrowby" },
        { "ostravel",
            {
                { "qrcode_validation",
                    { "title", "instruction_1", "instruction_2", "instruction_3", "instruction_4", "instruction_5",
                        "go_to_basic_validation" } },
                { "code_basic_validation", { "title", "validate_button", "qrcode_validation" } },
                { "algo_identification", { "title", "instruction", "validate_button", "qrcode_validation" } },
                { "algo_validation", { "title", "back_btn", "validate_button", "qrcode_validation" } },
                { "open_locker", { "title", "instruction", "confirm_drop_or_checkout" } },
                { "end", { "title", "instruction", "open_again_button", "back_to_home" } },
                { "help", { "title", "instruction_reboot", "instruction_assistance", "my_name_is", "phone" } },
            } },
        { "vantrel",
            {
                { "code_basic_validation", { "instruction", "validate_button" } },
                { "algo_identification", { "instruction", "validate_button" } },
                { "action", { "collect_button", "dropoff_button", "greeting", "visit_purpose" } },
                { "check_dropoff", { "confirm_dropoff", "title" } },
                { "end", { "back_home", "instruction", "instruction_dropoff", "inviting_review", "title" } },
                { "algo_validation", { "back_btn", "instruction", "invite_code_validation", "validate_button" } },
                // No title (the page shows none) and no text for "None": a tile without a last action shows "[None]".
                { "lockers", { "previous", "next", "open_locker", "dropoff", "checkout", "registered" } },
                { "help", { "title", "phone", "time_slots", "back_home", "my_name_is" } },
                { "open_to_collect", { "title", "instruction", "confirm_collect" } },
                { "open_to_dropoff", { "title", "confirm_dropoff" } },
                { "code_unlock_screen", { "back_btn", "assistance_message", "validate_button" } },
            } },
        { "yarrowick",
            {
                { "car_or_bike", { "title", "car_button", "bike_button" } },
                { "bike_battery_level", { "title", "validate" } },
                { "check_bike_anomalies", ANOMALIES },
                { "check_car_anomalies", ANOMALIES },
                { "check_bike_cleaning", { "title", "yes", "no", "validate", "cleaning_1" } },
                { "check_car_cleaning", { "title", "yes", "no", "validate", "cleaning_1", "cleaning_2" } },
            } },
        { "plaxon",
            {
                { "driving_licence", { "title", "licence_question", "yes", "no" } },
                { "check_car_anomalies", ANOMALIES },
            } },
        { "tollaby", { { "drop_off", { "drop_off_message", "back_button", "call_assistance" } } } },
        { "dunstaval",
            { { "parking_info",
                { "title", "instruction_label", "parking_label", "etage_label", "parking_name_label",
                    "parking_placeholder", "etage_placeholder", "next_button" } } } },
        { "wenholt", { { "check_car_cleaning", { "title", "yes", "no", "validate", "cleaning_1", "cleaning_2" } } } },
        { "pirrowen",
            {
                { "reservation", { "title", "action_button", "booking_button" } },
                { "web", { "booking_message", "scan_message", "site_message", "back_home_button" } },
            } },
        // The mirvelle locker list shows no booking start: it has no text for it.
        { "mirvelle",
            {
                { "select_user_type", { "title", "customer_button", "employee_button" } },
                { "special_terms_and_conditions", { "title", "accept_button" } },
                { "repair_order", { "title", "repair_order_text", "accept_button" } },
                { "qr_code", { "title", "accept_button" } },
                { "lockers",
                    { "title", "previous", "next", "open_locker", "dropoff", "checkout", "registered", "None" } },
                { "open_locker",
                    { "title", "instruction_dropoff", "instruction_checkout", "confirm_dropoff", "confirm_checkout" } },
                { "end",
                    { "back_home_button", "open_again_button", "thanks_for_visiting", "mirvelle_consumer_service",
                        "vehicle_dropped", "sms_information", "thanks", "repair_start", "repair_end" } },
            },
            {
                { "home", { "start_button" } },
                { "action", { "title", "dropoff_button", "collect_button" } },
                { "terms_and_conditions", { "title", "accept_button" } },
                { "help", { "title", "phone", "time_slots", "back_home", "my_name_is" } },
                { "screen_lock", { "lock_message", "try_again_message", "unlock_button" } },
                { "code_unlock_screen", { "title", "back_btn", "assistance_message", "validate_button" } },
            } },
        { "vorrel",
            {
                { "dropoff_info", DROPOFF_INFO },
                { "terms_and_conditions_1", { "title", "accept_button" } },
                { "terms_and_conditions_2", { "title", "accept_button" } },
                { "terms_and_conditions_3", { "title", "accept_button" } },
                { "vehicle_cleanliness",
                    { "title", "cleanliness_good", "cleanliness_medium", "cleanliness_bad", "validate_button" } },
                { "vehicle_bodywork",
                    GRID
                        + QStringList { "bodywork_mirror", "bodywork_window", "bodywork_windshield",
                            "bodywork_access" } },
                { "vehicle_mechanical",
                    GRID
                        + QStringList { "mechanical_tire", "mechanical_battery", "mechanical_engine",
                            "mechanical_gearbox" } },
            } },
        { "belltrove",
            {
                { "dropoff_info", DROPOFF_INFO },
                { "access_type",
                    { "title", "broyage_button", "broyage_subtitle", "salles_button", "salles_subtitle",
                        "entreprises_button", "entreprises_subtitle" } },
                { "broyage_conditions",
                    { "subtitle", "checkbox_1", "checkbox_2", "checkbox_3", "checkbox_4", "validate_button" } },
                { "broyat_question", { "title", "question", "yes", "no", "validate" } },
            } },
        // The locker list without a text for no last action, which it leaves blank; the refusal page with the keys of
        // its creation and of its showings.
        { "trenmor",
            {
                { "lockers", { "title", "previous", "next", "open_locker", "dropoff", "checkout", "registered" } },
                { "open_locker", { "title", "instruction" } },
                { "end", { "end_message" } },
                { "error_message", { "message", "advice", "back_button", "error_message", "return_button" } },
            },
            {},
            { "action", "algo_identification", "algo_validation", "code_unlock_screen", "end", "error_message",
                "global", "help", "home", "lockers", "open_locker", "personal_code_validation", "screen_lock" } },
    };
    return editions;
}

// Gives the names of the section directories, sorted by name because that is QDir's default order.
// A folder that does not exist gives an empty list, not an error.
QStringList sections_in(const QString& folder)
{
    // Without NoDotAndDotDot the entries `.` and `..` would be returned as sections.
    return QDir(TRANSLATIONS_DIR() + QLatin1Char('/') + folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// The translator's texts are exactly those of `keys`, none of them blank.
void expect_exactly(const Translator& translator, QStringList keys)
{
    // Both lists are sorted before the comparison, so the table may list keys in the order of the
    // page. `keys` is taken by value so that sorting leaves the caller's list alone.
    QStringList given = translator.translations().keys();
    keys.sort();
    given.sort();
    EXPECT_EQ(given, keys);
    for (const QString& text : translator.translations()) {
        EXPECT_FALSE(text.trimmed().isEmpty());
    }
}

// The editions' listed sections give exactly their keys, none empty, in French and English; every other section of
// their folder is one that the default folder holds too.
TEST_F(TranslatorTest, EditionOwnSectionsGiveTheirKeys)
{
    const QStringList default_sections = sections_in(QStringLiteral("default"));
    for (const EditionTexts& edition : edition_texts()) {
        SCOPED_TRACE(edition.company);
        // Must come before the translators below are constructed, because that is when the folder
        // is chosen.
        m_env.set("COMPANY", edition.company);
        const QStringList folders = sections_in(QString::fromLatin1(edition.company));
        for (const QString& folder : folders) {
            // Catches a directory that belongs to neither list, such as a misspelt section name,
            // which no page would read.
            EXPECT_TRUE(default_sections.contains(folder) || edition.own.contains(folder)) << folder.toStdString();
        }
        if (!edition.folders.isEmpty()) {
            // The order counts here, so the list in the table must be in name order, as
            // sections_in() returns it.
            EXPECT_EQ(folders, edition.folders);
        }
        for (const char* lang : { "fr", "en" }) {
            // Both maps are checked in the same way here. The difference shows in the next test,
            // which skips `own` sections and compares the others with the default folder.
            for (const Sections* listed : { &edition.own, &edition.shared }) {
                for (const auto& [section, keys] : *listed) {
                    SCOPED_TRACE(std::string(lang) + " " + section.toStdString());
                    // A new translator for each section: a load that finds no file keeps the
                    // earlier texts, so a reused one could show the keys of the section before.
                    Translator translator(QString::fromLatin1(lang));
                    StderrCapture capture;
                    translator.load_translations(section);
                    EXPECT_EQ(capture.take(), QString());
                    expect_exactly(translator, keys);
                }
            }
        }
    }
}

// For each section an edition's folder holds that the default folder holds too (its own pages' aside), every text
// that the default folder gives for it, and a message for each status code, in French and English.
TEST_F(TranslatorTest, EditionFoldersGiveEveryTextOfTheDefaultFolder)
{
    const QStringList defaults = sections_in(QStringLiteral("default"));
    for (const EditionTexts& edition : edition_texts()) {
        const char* company = edition.company;
        QStringList sections = sections_in(QString::fromLatin1(company));
        // Leaves the sections that have a counterpart to compare with. Those that exist in the
        // edition alone are covered by the test above.
        sections.removeIf([&](const QString& section) { return !defaults.contains(section); });
        // Also guards against a missing folder: its list would be empty and the loop below would
        // pass without checking anything.
        EXPECT_TRUE(sections.contains(QStringLiteral("global"))) << company;
        for (const char* lang : { "fr", "en" }) {
            SCOPED_TRACE(std::string(company) + " " + lang);
            // Leaves COMPANY set to the folder it was last given. Two translators can still be
            // used side by side, as below, because each one took its folder when it was
            // constructed.
            const auto translator_of = [&](const char* folder) {
                m_env.set("COMPANY", folder);
                return Translator(QString::fromLatin1(lang));
            };
            for (const QString& section : sections) {
                // These sections share a name with the default folder but have different keys by
                // design, for example `end` in `ostravel`.
                if (edition.own.contains(section)) {
                    continue;
                }
                SCOPED_TRACE(section.toStdString());
                Translator defaults = translator_of("default");
                Translator own = translator_of(company);
                // If COMPANY led to another folder, the comparison would say nothing about this
                // edition, so the test stops here.
                ASSERT_EQ(own.translation(), QString::fromLatin1(company));
                StderrCapture capture;
                defaults.load_translations(section);
                own.load_translations(section);
                EXPECT_EQ(capture.take(), QString());
                // The expected keys come from the default file itself, so a text added there must
                // be added to the editions that hold the section too.
                expect_exactly(own, defaults.translations().keys());
            }
            // Kept in a variable of its own because the translator it comes from is a temporary,
            // gone at the end of the statement.
            const OrderedMap<QString, QString> default_messages = translator_of("default").translate_back();
            const OrderedMap<QString, QString> messages = translator_of(company).translate_back();
            // Asks for the same codes in the same order as the default status file. The texts may
            // differ, but the loop below lets none be blank.
            EXPECT_EQ(messages.keys(), default_messages.keys());
            for (const QString& code : messages.keys()) {
                EXPECT_FALSE(messages.at(code).trimmed().isEmpty()) << code.toStdString();
            }
        }
    }
}

} // namespace
} // namespace kelta
