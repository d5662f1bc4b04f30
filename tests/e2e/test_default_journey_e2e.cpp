// The default edition as a customer meets it: the built program full screen on a screen of its own, codes presented
// to the scanner, taps on the screen. Everything is checked from outside the program: the screen, its log files,
// the simulator's record of requests and the database. KELTA_E2E_SHOTS names a directory that keeps the screens.
#include "tests/e2e/kiosk_harness.h"
#include "ui/design_manager.h"

#include <QColor>
#include <QDir>

#include <gtest/gtest.h>

namespace kelta::e2e
{
namespace
{

const QString HOME = QStringLiteral("Home");
const QString ACTION = QStringLiteral("Action");
const QString CODE_PAGE = QStringLiteral("Code_basic_validation");
const QString OPEN_LOCKER = QStringLiteral("Open_locker");
const QString END = QStringLiteral("End");
const QString SCREEN_LOCK = QStringLiteral("Screen_lock");

// The default theme, as the program reads it from its theme files.
const ThemeValue& default_theme()
{
    static const bool loaded = [] {
        load_theme_table(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
        return true;
    }();
    (void)loaded;
    return theme()[QStringLiteral("default")];
}

// A value of the default theme at a dotted path ("open_locker.confirm_drop_or_checkout.background").
const ThemeValue& theme_value(const QString& path)
{
    const ThemeValue* node = &default_theme();
    for (const QString& key : path.split(QLatin1Char('.'))) {
        node = &(*node)[key];
    }
    return *node;
}

QRgb theme_colour(const QString& path)
{
    return QColor(theme_value(path).text()).rgb();
}

int theme_number(const QString& path)
{
    return int(theme_value(path).integer());
}

// What the screen must show for a page: a test on a screen grab that finds the page's own buttons, and where to
// tap them.
struct Look
{
    const char* page;
    std::function<std::optional<std::vector<QRect>>(const QImage&)> buttons;
};

// Home: the start button across the whole width at the bottom of the screen.
std::optional<std::vector<QRect>> home_buttons(const QImage& screen)
{
    const auto regions = regions_of(screen, theme_colour(QStringLiteral("homepage.start_button.background")), 5000);
    if (regions.empty() || regions[0].box.width() != screen.width() || regions[0].box.bottom() != screen.height() - 1) {
        return std::nullopt;
    }
    return std::vector<QRect> { regions[0].box };
}

// Action: the drop-off and the collection buttons side by side, at the theme's size.
std::optional<std::vector<QRect>> action_buttons(const QImage& screen)
{
    std::vector<QRect> found;
    for (const char* action : { "dropoff", "checkout" }) {
        const QString entry = QStringLiteral("actionpage.action_button.") + QLatin1String(action);
        const QSize size(theme_number(entry + QStringLiteral(".button-width")),
            theme_number(entry + QStringLiteral(".button-height")));
        for (const Region& region : regions_of(screen, theme_colour(entry + QStringLiteral(".background")), 5000)) {
            if (region.box.size() == size && std::find(found.begin(), found.end(), region.box) == found.end()) {
                found.push_back(region.box);
                break;
            }
        }
    }
    if (found.size() != 2) {
        return std::nullopt;
    }
    std::sort(found.begin(), found.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return found;
}

// The code page: its on-screen keyboard, forty keys of one size.
std::optional<std::vector<QRect>> code_page_keys(const QImage& screen)
{
    std::vector<QRect> keys;
    const auto regions
        = regions_of(screen, theme_colour(QStringLiteral("global.virtual_keyboard.background-color")), 400);
    for (const Region& region : regions) {
        if (region.box.size() == regions[0].box.size() || region.box.height() == regions[0].box.height()) {
            keys.push_back(region.box);
        }
    }
    if (keys.size() < 37) {
        return std::nullopt;
    }
    return keys;
}

// The opening page: its confirmation button.
std::optional<std::vector<QRect>> open_locker_buttons(const QImage& screen)
{
    const auto regions
        = regions_of(screen, theme_colour(QStringLiteral("open_locker.confirm_drop_or_checkout.background")), 5000);
    for (const Region& region : regions) {
        // The header band shades from the same colour: the button is the patch below it, at its small-screen size.
        if (region.box.width() >= 270 && region.box.height() == 70) {
            return std::vector<QRect> { region.box };
        }
    }
    return std::nullopt;
}

// The end page: its two buttons, back home and another opening, side by side on the closing background.
std::optional<std::vector<QRect>> end_buttons(const QImage& screen)
{
    std::vector<QRect> found;
    for (const Region& region :
        regions_of(screen, theme_colour(QStringLiteral("end.back_home_button.background")), 5000)) {
        if (region.box.top() > screen.height() / 2) {
            found.push_back(region.box);
        }
    }
    if (found.size() != 2 || found[0].height() < 40 || std::abs(found[0].center().y() - found[1].center().y()) > 4) {
        return std::nullopt;
    }
    std::sort(found.begin(), found.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return found;
}

// The lock page: its unlock button, and no keyboard or start button anywhere.
std::optional<std::vector<QRect>> screen_lock_buttons(const QImage& screen)
{
    if (home_buttons(screen) || code_page_keys(screen)) {
        return std::nullopt;
    }
    const auto regions = regions_of(screen, theme_colour(QStringLiteral("screen_lock.unlock_button.background")), 3000);
    if (regions.empty() || regions[0].box.top() < screen.height() / 3) {
        return std::nullopt;
    }
    return std::vector<QRect> { regions[0].box };
}

// The mileage page: its numeric keypad, seven to nine, four to six, one to three, then zero and the erase key, in
// reading order; its validate key comes after them once it is enabled.
std::optional<std::vector<QRect>> miles_keys(const QImage& screen)
{
    std::vector<QRect> keys;
    for (const Region& region :
        regions_of(screen, theme_colour(QStringLiteral("miles.numeric_keyboard.button.background")), 2000)) {
        // The header band shades from the same colour; the keys lie below it.
        if (region.box.top() > screen.height() / 4 && region.box.height() < screen.height() / 5) {
            keys.push_back(region.box);
        }
    }
    if (keys.size() < 11) {
        return std::nullopt;
    }
    std::sort(keys.begin(), keys.end(), [](const QRect& a, const QRect& b) {
        return std::abs(a.center().y() - b.center().y()) > a.height() / 2 ? a.y() < b.y() : a.x() < b.x();
    });
    return keys;
}

// The anomaly checklist: the answer boxes, yes and no for each row in reading order (the white inside of each box).
std::optional<std::vector<QRect>> anomaly_boxes(const QImage& screen)
{
    std::vector<QRect> boxes;
    for (const Region& region : regions_of(screen, qRgb(255, 255, 255), 300)) {
        const QSize size = region.box.size();
        if (size.width() >= 24 && size.width() <= 64 && std::abs(size.width() - size.height()) <= 2) {
            boxes.push_back(region.box);
        }
    }
    if (boxes.size() != 12) {
        return std::nullopt;
    }
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) {
        return std::abs(a.center().y() - b.center().y()) > a.height() / 2 ? a.y() < b.y() : a.x() < b.x();
    });
    return boxes;
}

// The anomaly checklist's validate button, once every row is answered.
std::optional<std::vector<QRect>> anomalies_validate_button(const QImage& screen)
{
    const QSize size(theme_number(QStringLiteral("check_anomalies.validate_button.width")),
        theme_number(QStringLiteral("check_anomalies.validate_button.height")));
    for (const Region& region :
        regions_of(screen, theme_colour(QStringLiteral("check_anomalies.validate_button.background")), 2000)) {
        // The theme gives the size inside the padding.
        const QSize extra = region.box.size() - size;
        if (extra.width() >= 0 && extra.width() <= 60 && extra.height() >= 0 && extra.height() <= 40) {
            return std::vector<QRect> { region.box };
        }
    }
    return std::nullopt;
}

const Look HOME_LOOK { "Home", home_buttons };
const Look ACTION_LOOK { "Action", action_buttons };
const Look CODE_PAGE_LOOK { "Code_basic_validation", code_page_keys };
const Look OPEN_LOCKER_LOOK { "Open_locker", open_locker_buttons };
const Look END_LOOK { "End", end_buttons };
const Look SCREEN_LOCK_LOOK { "Screen_lock", screen_lock_buttons };
const Look MILES_LOOK { "Miles", miles_keys };
const Look CHECK_ANOMALIES_LOOK { "Check_anomalies", anomaly_boxes };

struct CodeActivityRow
{
    QString code;
    QString status_code;
    qint64 safety_level = 0;
    std::optional<qint64> cellnumber;
    bool operator==(const CodeActivityRow&) const = default;
};

void PrintTo(const CodeActivityRow& row, std::ostream* out)
{
    *out << row.code.toStdString() << " " << row.status_code.toStdString() << " level " << row.safety_level << " cell "
         << (row.cellnumber ? std::to_string(*row.cellnumber) : "none");
}

class DefaultJourneyE2E : public ::testing::Test
{
protected:
    void start(KioskOptions options = {})
    {
        kiosk = std::make_unique<Kiosk>(std::move(options));
        kiosk->start();
    }

    void TearDown() override
    {
        if (kiosk && HasFailure()) {
            std::cerr << kiosk->diagnostics().toStdString();
        }
    }

    // Waits until the kiosk has shown `look.page` for the n-th time and the screen shows it; returns its buttons.
    std::vector<QRect> expect_page(const Look& look, int nth = 1)
    {
        const QString page = QString::fromLatin1(look.page);
        if (!kiosk->wait_for_page(page, nth)) {
            ADD_FAILURE() << "the kiosk did not show " << look.page << " (time " << nth << "); it shows "
                          << kiosk->page_shown().toStdString();
            return {};
        }
        QImage screen;
        std::optional<std::vector<QRect>> buttons;
        wait_until(
            [&] {
                screen = kiosk->screen().grab();
                buttons = look.buttons(screen);
                return buttons.has_value();
            },
            PATIENCE);
        keep(screen, page + QLatin1Char('-') + QString::number(nth));
        if (!buttons) {
            ADD_FAILURE() << "the screen does not show " << look.page;
            return {};
        }
        return *buttons;
    }

    void keep(const QImage& screen, const QString& name) const
    {
        const QString dir = qEnvironmentVariable("KELTA_E2E_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            screen.save(dir + QLatin1Char('/')
                + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
                + QLatin1Char('-') + name + QStringLiteral(".png"));
        }
    }

    void tap(const std::vector<QRect>& buttons, size_t index)
    {
        ASSERT_LT(index, buttons.size());
        kiosk->screen().tap(buttons[index].center());
    }

    // From the start page to the code page, for `action_button` (0: drop-off, 1: collection).
    void go_to_code_page(size_t action_button)
    {
        tap(expect_page(HOME_LOOK), 0);
        tap(expect_page(ACTION_LOOK), action_button);
        expect_page(CODE_PAGE_LOOK);
    }

    std::vector<CodeActivityRow> code_activities()
    {
        std::vector<CodeActivityRow> rows;
        for (const Row& row :
            kiosk->database().query(QStringLiteral(
                "SELECT code, status_code, safety_level, cellnumber FROM tarnelbkg_code_activity ORDER BY tablekey"))) {
            const DbValue& cell = row.at(QStringLiteral("cellnumber"));
            rows.push_back({ std::get<QString>(row.at(QStringLiteral("code"))),
                std::get<QString>(row.at(QStringLiteral("status_code"))),
                std::get<qint64>(row.at(QStringLiteral("safety_level"))),
                std::holds_alternative<qint64>(cell) ? std::optional<qint64>(std::get<qint64>(cell)) : std::nullopt });
        }
        return rows;
    }

    QStringList openings()
    {
        QStringList lines;
        for (const TimedLine& line : kiosk->simulator().requests()) {
            if (line.text.startsWith(QStringLiteral("POST /open"))) {
                lines << line.text;
            }
        }
        return lines;
    }

    std::unique_ptr<Kiosk> kiosk;
};

TEST_F(DefaultJourneyE2E, ScannedCollectionCodeOpensItsCellAndEndsTheVisit)
{
    start();
    go_to_code_page(1);

    kiosk->scan(QStringLiteral("24KLT1"));
    const std::vector<QRect> confirm = expect_page(OPEN_LOCKER_LOOK);

    // The locker service was asked to open the booking's cell, and only that one.
    EXPECT_EQ(openings(), QStringList { QStringLiteral("POST /open -> 200 (cell 2 opened)") });
    // The attempt and the opening are recorded, and the booking knows it was collected.
    EXPECT_EQ(code_activities(),
        (std::vector<CodeActivityRow> { { QStringLiteral("24KLT1"), QStringLiteral("A200"), 100, 2 } }));
    const auto activities = kiosk->database().query(
        QStringLiteral("SELECT booking, code, cellnumber, eventname FROM tarnelbkg_booking_activity "
                       "WHERE reference NOT LIKE 'demo-%'"));
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(std::get<qint64>(activities[0].at(QStringLiteral("booking"))), 1);
    EXPECT_EQ(std::get<QString>(activities[0].at(QStringLiteral("code"))), QStringLiteral("24KLT1"));
    EXPECT_EQ(std::get<qint64>(activities[0].at(QStringLiteral("cellnumber"))), 2);
    EXPECT_EQ(std::get<QString>(activities[0].at(QStringLiteral("eventname"))), QStringLiteral("checkout"));
    const auto booking
        = kiosk->database().query(QStringLiteral("SELECT state, lastaction FROM tarnelbkg_booking WHERE tablekey = 1"));
    EXPECT_EQ(std::get<QString>(booking.at(0).at(QStringLiteral("state"))), QStringLiteral("USED"));
    EXPECT_EQ(std::get<QString>(booking.at(0).at(QStringLiteral("lastaction"))), QStringLiteral("checkout"));

    tap(confirm, 0);
    const std::vector<QRect> end = expect_page(END_LOOK);
    // Back home from the end page, ready for the next customer.
    tap(end, 0);
    expect_page(HOME_LOOK, 2);
    EXPECT_EQ(kiosk->error_lines(), QStringList());
}

// A drop-off on the kiosk's smallest screen: the vehicle checks first, every key and box on the screen, then the
// scanned code opens the cell with the answers; the end page waits, inactivity brings the start page back whole,
// and the next customer starts from the button on the screen.
TEST_F(DefaultJourneyE2E, DropOffOnTheSmallScreenAnswersTheChecksBeforeTheDoorOpens)
{
    KioskOptions options;
    options.screen = QSize(1024, 600);
    options.screen_res = QStringLiteral("1024");
    // Long enough for the taps of a loaded machine, short enough to wait for.
    options.idle_time = 20;
    start(options);
    tap(expect_page(HOME_LOOK), 0);
    tap(expect_page(ACTION_LOOK), 0);

    // 42 000 on the keypad (7 8 9 / 4 5 6 / 1 2 3 / 0), then its validate key.
    const std::vector<QRect> keys = expect_page(MILES_LOOK);
    ASSERT_GE(keys.size(), 11u);
    for (const size_t key : { 3, 7, 9, 9, 9 }) {
        tap(keys, key);
    }
    std::optional<std::vector<QRect>> with_validate;
    ASSERT_TRUE(wait_until(
        [&] {
            with_validate = miles_keys(kiosk->screen().grab());
            return with_validate && with_validate->size() == 12;
        },
        PATIENCE));
    EXPECT_TRUE(QRect(QPoint(0, 0), options.screen).contains(with_validate->back()));
    tap(*with_validate, 11);

    // No anomaly: the second box of every row.
    const std::vector<QRect> boxes = expect_page(CHECK_ANOMALIES_LOOK);
    for (size_t row = 0; row < boxes.size() / 2; ++row) {
        tap(boxes, 2 * row + 1);
    }
    std::optional<std::vector<QRect>> validate;
    QImage answered;
    const bool enabled = wait_until(
        [&] {
            answered = kiosk->screen().grab();
            return (validate = anomalies_validate_button(answered)).has_value();
        },
        PATIENCE);
    keep(answered, QStringLiteral("Check_anomalies-answered"));
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(QRect(QPoint(0, 0), options.screen).contains(validate->front()));
    tap(*validate, 0);

    // Only now the code; no door opened while the customer answered.
    expect_page(CODE_PAGE_LOOK);
    EXPECT_EQ(openings(), QStringList());
    kiosk->scan(QStringLiteral("31DPT5"));
    const std::vector<QRect> confirm = expect_page(OPEN_LOCKER_LOOK);
    EXPECT_EQ(openings(), QStringList { QStringLiteral("POST /open -> 200 (cell 3 opened)") });

    // The answers are the extras of this opening's booking activity.
    const auto extras = kiosk->database().query(
        QStringLiteral("SELECT e.metadata FROM tarnelbkg_booking_activity_extra e "
                       "JOIN tarnelbkg_booking_activity a ON a.reference = e.activity "
                       "WHERE a.booking = 2 AND a.cellnumber = 3 AND a.eventname = 'dropoff'"));
    ASSERT_EQ(extras.size(), 1u);
    const QString metadata = std::get<QString>(extras[0].at(QStringLiteral("metadata")));
    EXPECT_TRUE(metadata.contains(QStringLiteral("{\"extra_field\": \"mileage\", \"value\": \"42000Km\"}")))
        << metadata.toStdString();
    for (const char* anomaly : { "warningLights", "bodywork", "tires", "noises", "windshield", "card" }) {
        EXPECT_TRUE(metadata.contains(QStringLiteral("\"%1\", \"value\": \"False\"").arg(QLatin1String(anomaly))))
            << anomaly << " in " << metadata.toStdString();
    }
    EXPECT_EQ(
        kiosk->database().query(QStringLiteral("SELECT tablekey FROM tarnelbkg_booking_activity_extra")).size(), 1u);

    tap(confirm, 0);
    expect_page(END_LOOK);

    // The customer walks away: inactivity brings the start page back, its button whole on the screen.
    const std::vector<QRect> start_button = expect_page(HOME_LOOK, 2);
    const auto idle = kiosk->main_log().wait_for(
        QStringLiteral("Advertisement non disponible, redirection vers Home suite à l'inactivité"), 1, PATIENCE);
    const auto home = kiosk->wait_for_page(HOME, 2, milliseconds(0));
    ASSERT_TRUE(idle && home);
    EXPECT_LE(logged_at(idle->text), logged_at(home->text));
    EXPECT_EQ(kiosk->times_shown(END), 1);

    // The next customer taps the start button found on the screen and reaches the action page.
    tap(start_button, 0);
    expect_page(ACTION_LOOK, 2);
    EXPECT_EQ(kiosk->error_lines(), QStringList());
}

TEST_F(DefaultJourneyE2E, WrongCodesLockTheKioskUntilTheLockRunsOut)
{
    KioskOptions options;
    options.screen_lock_timer = 4;
    start(options);
    go_to_code_page(1);

    // Each wrong code lowers the kiosk's trust; the third one locks it.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        kiosk->scan(QStringLiteral("99ZZZ9"));
        if (attempt < 3) {
            ASSERT_TRUE(wait_until([&] { return code_activities().size() == size_t(attempt); }, PATIENCE));
            EXPECT_EQ(kiosk->page_shown(), CODE_PAGE);
        }
    }
    expect_page(SCREEN_LOCK_LOOK);
    EXPECT_EQ(code_activities(),
        (std::vector<CodeActivityRow> { { QStringLiteral("99ZZZ9"), QStringLiteral("A404"), 80, std::nullopt },
            { QStringLiteral("99ZZZ9"), QStringLiteral("A404"), 40, std::nullopt },
            { QStringLiteral("99ZZZ9"), QStringLiteral("A404"), 0, std::nullopt } }));
    EXPECT_EQ(openings(), QStringList());

    // The lock counts down by itself from the blocking attempt's time, and gives the kiosk back to the start page
    // when its count-down reads 0:00:00, that is with less than a second left.
    expect_page(HOME_LOOK, 2);
    const auto home = kiosk->wait_for_page(HOME, 2, milliseconds(0));
    const auto blocked = kiosk->database().query(
        QStringLiteral("SELECT CAST(event_date AS CHAR) AS t FROM tarnelbkg_code_activity WHERE safety_level = 0"));
    ASSERT_TRUE(home);
    ASSERT_EQ(blocked.size(), 1u);
    const QDateTime blocked_at = QDateTime::fromString(
        std::get<QString>(blocked[0].at(QStringLiteral("t"))).left(23), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    const qint64 lock_ms = blocked_at.msecsTo(logged_at(home->text));
    EXPECT_GE(lock_ms, 3000);
    // Well short of what a lock of the default length would take, with room for a loaded machine.
    EXPECT_LT(lock_ms, 30000);
    // The start page came once the lock had run out: it did not find the kiosk still locked and send it back.
    EXPECT_EQ(kiosk->times_shown(SCREEN_LOCK), 1);
    EXPECT_EQ(kiosk->page_shown(), HOME);
}

TEST_F(DefaultJourneyE2E, InactivityLeadsBackToTheStartPage)
{
    KioskOptions options;
    options.idle_time = 2;
    start(options);
    tap(expect_page(HOME_LOOK), 0);
    expect_page(ACTION_LOOK);

    expect_page(HOME_LOOK, 2);
    // The way home is the inactivity's: its line comes before Home is shown again. The timer starts again on Home,
    // so more such lines may follow while the screen is checked.
    const auto idle = kiosk->main_log().wait_for(
        QStringLiteral("Advertisement non disponible, redirection vers Home suite à l'inactivité"), 1, PATIENCE);
    const auto home = kiosk->wait_for_page(HOME, 2, milliseconds(0));
    ASSERT_TRUE(idle && home);
    EXPECT_LE(logged_at(idle->text), logged_at(home->text));
    EXPECT_EQ(kiosk->times_shown(ACTION), 1);
}

} // namespace
} // namespace kelta::e2e
