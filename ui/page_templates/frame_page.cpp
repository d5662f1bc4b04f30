/*
 * Loads what a framed page needs before it creates widgets.
 */
#include "ui/page_templates/frame_page.h"

#include "src/config/settings.h"
#include "ui/app_state.h"

namespace kelta
{

void FramePage::take_frame(const QString& section)
{
    // Called only for its check; the returned theme is not used.
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(section);
    screen_resolution = settings::screen_res_number();
    is_large_screen = screen_resolution > 1280;
}

} // namespace kelta
