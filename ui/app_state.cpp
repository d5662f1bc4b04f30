/*
 * Holds the state shared by the kiosk's pages and builds its single instance at start-up.
 * build_app_state reads the settings in a fixed order, create_app_state stores the result, and
 * app_state then hands out a reference to it. Two function-local statics carry what must outlive a
 * call: the start action and the instance. Within the state, translators are cached per context
 * for the current language, and a change of customer goes through reset_visit, which clears first
 * and signals last.
 */
#include "ui/app_state.h"

#include "src/config/dotenv.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"

namespace kelta
{

namespace
{

std::optional<QString>& start_default_action()
{
    static std::optional<QString> value;
    return value;
}

std::unique_ptr<AppState>& instance()
{
    static std::unique_ptr<AppState> state;
    return state;
}

// The lists are typed although empty, so that a reader asking the variant for cells or bookings
// finds that alternative before any look-up has been made.
UidDatas empty_uid_datas()
{
    UidDatas datas;
    datas.insert_or_assign(QStringLiteral("lockercells"), std::vector<LockercellExtra> {});
    datas.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking> {});
    datas.insert_or_assign(QStringLiteral("expiredBookings"), std::vector<Booking> {});
    return datas;
}

} // namespace

AppState::AppState(QString language, std::optional<QString> action)
    : QObject(nullptr)
    , m_language(std::move(language))
    , m_action(std::move(action))
    , m_uid_datas(empty_uid_datas())
{
}

AppState::~AppState() = default;

std::optional<QString> AppState::default_action()
{
    return start_default_action();
}

QString AppState::language() const
{
    std::lock_guard lock(m_language_mutex);
    return m_language;
}

void AppState::set_language(const QString& language)
{
    {
        std::lock_guard lock(m_language_mutex);
        m_language = language;
    }
    // The cache key is the context alone, so translators of the old language would otherwise still
    // be found. A page that holds a shared pointer keeps its translator alive. The mutex covers
    // the language, not this cache.
    m_translators = {};
}

void AppState::set_uid_datas(UidDatas datas)
{
    m_uid_datas = std::move(datas);
    emit data_updated();
}

void AppState::clear_uid_datas()
{
    set_uid_datas(empty_uid_datas());
}

std::shared_ptr<Translator> AppState::get_translator(const QString& context)
{
    auto it = m_translators.constFind(context);
    if (it != m_translators.constEnd()) {
        return *it;
    }
    auto translator = std::make_shared<Translator>(language());
    // Loading comes before the insertion, so a translator whose loading throws is not left in the
    // cache and the next request tries again.
    translator->load_translations(context);
    m_translators.insert(context, translator);
    return translator;
}

std::optional<ActivityExtras> AppState::pending_extras() const
{
    return m_booking_activities_extras.empty() ? std::nullopt : std::optional(m_booking_activities_extras);
}

void AppState::reset_inputs_value()
{
    set_code_algo_identification(QString());
    set_code_algo_validation(QString());
    set_code_unlock_validation(QString());
    set_booking_activities_extras(ActivityExtras {});
}

void AppState::reset_visit()
{
    reset_inputs_value();
    // The last customer's choices must not travel with the next one, who may never be asked for them.
    set_action(default_action());
    set_user_type(QString());
    // The last opening belongs to the last customer: nothing of this visit may be recorded on it.
    set_opening_activity(std::nullopt);
    set_lockercell(std::nullopt);
    clear_uid_datas();
    // Emitted last, so that listeners find the fields above already reset. clear_uid_datas has
    // emitted data_updated just before.
    emit visit_started();
}

// "fr,Français;;en,English" gives [fr, Français] and [en, English]. As empty pieces are dropped,
// each inner list has at least one part, which lets build_app_state take front().front() once the
// outer list is known not to be empty.
std::vector<QStringList> parse_languages(const QString& languages_str)
{
    std::vector<QStringList> languages;
    for (const QString& piece : languages_str.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        languages.push_back(piece.split(QLatin1Char(',')));
    }
    return languages;
}

std::unique_ptr<AppState> build_app_state()
{
    start_default_action() = settings::value("DEFAULT_ACTION");
    // The default .env search, once for the whole run: after DEFAULT_ACTION as written, before any thread starts.
    dotenv::load_default_dotenv();

    const QString languages = settings::value_or("LANGUAGES", QString());
    const std::vector<QStringList> parsed = parse_languages(languages);
    if (parsed.empty()) {
        throw EnvironmentError(QStringLiteral("LANGUAGES ne définit aucune langue : %1").arg(repr(languages)));
    }
    // The constructor's default argument reads default_action(), so this must follow the
    // assignment of DEFAULT_ACTION above; built earlier, the state would start with no action.
    auto state = std::make_unique<AppState>();
    state->set_language(parsed.front().front());
    return state;
}

void create_app_state()
{
    if (instance()) {
        throw RuntimeError(QStringLiteral("L'état de l'application existe déjà"));
    }
    // If the build throws, the pointer stays empty: app_state() keeps throwing, and a later call
    // may still create the state.
    instance() = build_app_state();
}

AppState& app_state()
{
    if (!instance()) {
        throw RuntimeError(QStringLiteral("L'état de l'application n'est pas encore créé"));
    }
    return *instance();
}

} // namespace kelta
