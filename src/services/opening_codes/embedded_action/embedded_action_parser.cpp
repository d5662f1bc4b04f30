/*
 * Checks the kind of the code first, then reads the action from its last letter.
 */
#include "src/services/opening_codes/embedded_action/embedded_action_parser.h"

#include "src/errors/base_errors.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/utils/secret_mask.h"

namespace kelta
{

Actions EmbeddedActionParser::get_action(const QString& opening_code)
{
    if (OpeningCodeIdentifier::identify(opening_code) != OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION) {
        throw ValueError(QStringLiteral("Invalid opening code: ") + mask_secret(opening_code)
            + QStringLiteral(" is not an embedded action opening code."));
    }
    // The identified pattern ends in [cCdD], so the code isn't empty and a last letter other than
    // D is C: "12abc3d" gives DROPOFF.
    return opening_code.back().toUpper() == QLatin1Char('D') ? Actions::DROPOFF : Actions::CHECKOUT;
}

} // namespace kelta
