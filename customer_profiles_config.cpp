/*
 * Holds a fixed table of customer editions and looks one up by name. customer_profile() takes the
 * table from CLIENT_CONFIGS(), searches it for the exact key and hands back a reference to the
 * stored row, or throws when the name is absent. The "default" row is an ordinary entry: an
 * unknown name does not fall back to it. The table is built once and stays constant, so callers
 * share the same rows.
 */
#include "customer_profiles_config.h"

#include "src/errors/base_errors.h"
#include "src/utils/text_form.h"

namespace kelta
{

// The table is a function-local static, built at the first call under C++11's thread-safe
// initialisation and kept until the program ends. References to it and to its rows therefore stay
// valid between calls.
const std::map<QString, CustomerProfile>& CLIENT_CONFIGS()
{
    // The four strings of a row follow the member order JOURNEY, THEME, ASSETS, TRANSLATION; they
    // share one type, so a swapped pair would still compile. Theme and image folder equal the key
    // in each row, while journey and translation may be "default". For example, "tibbard" has its
    // own journey but the default translation, and "vantrelcity" borrows the translation of
    // "vantrel".
    static const std::map<QString, CustomerProfile> table {
        { "brindol", { "default", "brindol", "brindol", "default" } },
        { "quovan", { "default", "quovan", "quovan", "default" } },
        { "stemfir", { "default", "stemfir", "stemfir", "default" } },
        { "vorrel", { "vorrel", "vorrel", "vorrel", "vorrel" } },
        { "plaxon", { "plaxon", "plaxon", "plaxon", "plaxon" } },
        { "trenmor", { "trenmor", "trenmor", "trenmor", "trenmor" } },
        { "mirvelle", { "mirvelle", "mirvelle", "mirvelle", "mirvelle" } },
        { "dunstaval", { "dunstaval", "dunstaval", "dunstaval", "dunstaval" } },
        { "halvik", { "default", "halvik", "halvik", "default" } },
        { "pemmerly", { "default", "pemmerly", "pemmerly", "default" } },
        { "default", { "default", "default", "default", "default" } },
        { "orvath", { "default", "orvath", "orvath", "default" } },
        { "tollaby", { "tollaby", "tollaby", "tollaby", "tollaby" } },
        { "wuxel", { "default", "wuxel", "wuxel", "default" } },
        { "glanmoor", { "default", "glanmoor", "glanmoor", "default" } },
        { "ristane", { "default", "ristane", "ristane", "default" } },
        { "lumbrey", { "default", "lumbrey", "lumbrey", "default" } },
        { "skorra", { "default", "skorra", "skorra", "default" } },
        { "frelane", { "default", "frelane", "frelane", "default" } },
        { "dovrin", { "dovrin", "dovrin", "dovrin", "dovrin" } },
        { "sallowin", { "default", "sallowin", "sallowin", "default" } },
        { "brattick", { "default", "brattick", "brattick", "default" } },
        { "nimbrel", { "default", "nimbrel", "nimbrel", "default" } },
        { "quaddle", { "default", "quaddle", "quaddle", "default" } },
        { "tessevan", { "default", "tessevan", "tessevan", "default" } },
        { "crollin", { "default", "crollin", "crollin", "default" } },
        { "vantrel", { "vantrel", "vantrel", "vantrel", "vantrel" } },
        { "vantrelcity", { "vantrelcity", "vantrelcity", "vantrelcity", "vantrel" } },
        { "hoskeval", { "default", "hoskeval", "hoskeval", "default" } },
        { "pirrowen", { "pirrowen", "pirrowen", "pirrowen", "pirrowen" } },
        { "zendrick", { "default", "zendrick", "zendrick", "default" } },
        { "clovesh", { "default", "clovesh", "clovesh", "default" } },
        { "ostravel", { "ostravel", "ostravel", "ostravel", "ostravel" } },
        { "fandile", { "default", "fandile", "fandile", "default" } },
        { "yarrowick", { "yarrowick", "yarrowick", "yarrowick", "yarrowick" } },
        { "ulvastone", { "default", "ulvastone", "ulvastone", "default" } },
        { "qelm", { "default", "qelm", "qelm", "default" } },
        { "dreshaw", { "default", "dreshaw", "dreshaw", "default" } },
        { "norvash", { "default", "norvash", "norvash", "default" } },
        { "tibbard", { "tibbard", "tibbard", "tibbard", "default" } },
        { "gravick", { "default", "gravick", "gravick", "default" } },
        { "wenholt", { "wenholt", "wenholt", "wenholt", "wenholt" } },
        { "jossamer", { "default", "jossamer", "jossamer", "default" } },
        { "belltrove", { "belltrove", "belltrove", "belltrove", "belltrove" } },
        { "kemberlow", { "kemberlow", "kemberlow", "kemberlow", "default" } },
        { "harrowby", { "harrowby", "harrowby", "harrowby", "harrowby" } },
    };
    return table;
}

const CustomerProfile& customer_profile(const QString& company)
{
    const auto& table = CLIENT_CONFIGS();
    // find() is used rather than operator[], which cannot be called on a const map and would
    // insert an empty row for an unknown name.
    const auto it = table.find(company);
    if (it == table.end()) {
        throw KeyError(repr(company));
    }
    return it->second;
}

} // namespace kelta
