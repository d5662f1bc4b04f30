#pragma once

// The mirvelle pages built as the page manager builds them, over a copy of the mirvelle theme, its texts and
// pictures, with the navigations they make recorded (see FramePageTest).

#include "tests/ui/page_templates/frame_page_test_support.h"

namespace kelta::test
{

class MirvellePageTest : public FramePageTest
{
protected:
    void SetUp() override
    {
        FramePageTest::SetUp();
        env.set("COMPANY", "mirvelle");
        env.unset("ACTION");
        env.unset("IS_ALGO_0");
        (void)default_theme();
        themes = ThemeTable(ThemePackage {
            { QStringLiteral("mirvelle"), std::make_shared<ThemeValue>(theme()[QStringLiteral("mirvelle")]) } });
    }

    ThemeValue& mirvelle_theme() { return themes[QStringLiteral("mirvelle")]; }

    PageArgs mirvelle_args()
    {
        PageArgs a = args();
        a.theme_name = QStringLiteral("mirvelle");
        a.assets_name = QStringLiteral("mirvelle");
        return a;
    }

    // Both steps of the page contract, as the registry runs them, with `services` supplied.
    template <typename T> std::unique_ptr<T> make_page(const PageServices& services = {})
    {
        std::unique_ptr<Page> page = page_class<T>().construct(mirvelle_args(), services);
        return std::unique_ptr<T>(static_cast<T*>(page.release()));
    }
};

} // namespace kelta::test
