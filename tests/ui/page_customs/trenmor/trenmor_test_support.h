#pragma once

// The trenmor kiosk over the code-processing kiosk of the locker list tests: COMPANY trenmor, its journey with the
// edition's pages and recording stand-ins for Home, Help and the lock page, and the interval rule built afresh from
// the settings of each test. User 42 holds the personal code "PC4242".

#include "src/process/process_controller.h"
#include "src/services/security/successive_openings.h"
#include "src/utils/singleton.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/page_customs/trenmor/end.h"
#include "ui/page_customs/trenmor/error_message.h"
#include "ui/page_customs/trenmor/lockers.h"
#include "ui/page_customs/trenmor/open_locker.h"

namespace kelta::test
{

inline const std::string STATES_PATH = "/lockercells/all-states";
inline const QString PERSONAL_CODE = QStringLiteral("PC4242");

class TrenmorPagesTest : public KioskPagesTest
{
public:
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        env.set("COMPANY", "trenmor");
        env.unset("PREVENT_SIMULTANEOUS_OPENINGS");
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        env.unset("SUCCESSIVE_OPENINGS_INTERVAL");
        singleton<SuccessiveOpenings>::forget();
    }

    void TearDown() override
    {
        KioskPagesTest::TearDown();
        singleton<SuccessiveOpenings>::forget();
    }

    // The journey "trenmor" of these pages, "Home" on show.
    PageManager& build_trenmor(const QStringList& pages = { QStringLiteral("Home"), QStringLiteral("Lockers"),
                                   QStringLiteral("Error_message"), QStringLiteral("Open_locker"),
                                   QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Screen_lock") })
    {
        QStringList quoted;
        for (const QString& page : pages) {
            quoted << QLatin1Char('"') + page + QLatin1Char('"');
        }
        JourneysDir::get().make_empty();
        JourneysDir::get().write(QStringLiteral("trenmor_journey.json"),
            QStringLiteral(R"({"trenmor_journey": {"pages": [%1], "transitions": {}}})")
                .arg(quoted.join(QStringLiteral(", ")))
                .toUtf8());
        registry = {};
        register_default_pages(registry);
        register_trenmor_pages(registry);
        for (const char* name : { "Home", "Help" }) {
            _register(registry, QStringLiteral("trenmor"), recording_class(QString::fromLatin1(name)));
        }
        _register(registry, QStringLiteral("default"), recording_class(QStringLiteral("Screen_lock")));
        page_calls().clear();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->resize(1024, 600);
        manager->show();
        return *manager;
    }

    template <typename T> T& page_named(const char* name) const
    {
        return *qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
    }

    trenmor::Lockers& trenmor_lockers() const { return page_named<trenmor::Lockers>("Lockers"); }

    // The personal-code holder's cells and bookings as the personal code page leaves them, and the list on show.
    trenmor::Lockers& show_holder_list()
    {
        SubmitPersonalCodeResponse answer = ProcessController().submit_personal_code(PERSONAL_CODE);
        UidDatas data = answer.to_response_dict();
        data.insert_or_assign(QStringLiteral("code"), PERSONAL_CODE);
        app_state().set_uid_datas(std::move(data));
        manager->navigate_to(QStringLiteral("Lockers"));
        EXPECT_EQ(shown(), QStringLiteral("Lockers"));
        return trenmor_lockers();
    }

    // The interval rule on, with this "minutes:seconds" interval.
    void interval_rule(const char* interval)
    {
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "1");
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", interval);
        singleton<SuccessiveOpenings>::forget();
    }

    // The door rule on, the locker service answering the all-states request so.
    void door_rule(ScriptedResponse states)
    {
        env.set("PREVENT_SIMULTANEOUS_OPENINGS", "1");
        peer.respond("POST", STATES_PATH, std::move(states));
    }

    // How many all-states requests the locker service received.
    std::size_t state_requests() const
    {
        std::size_t n = 0;
        for (const RecordedRequest& request : peer.requests()) {
            n += request.path == STATES_PATH ? 1 : 0;
        }
        return n;
    }

    // The legacy opening requests, "<path> <body>".
    std::vector<std::string> opening_requests() const
    {
        std::vector<std::string> bodies;
        for (const RecordedRequest& request : peer.requests()) {
            if (request.path != STATES_PATH) {
                bodies.push_back(request.path + " " + request.body);
            }
        }
        return bodies;
    }
};

} // namespace kelta::test
