#include "ui/shared_components/pictures.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace kelta::test
{
namespace
{

QString picture(const char* name)
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/assets/img/default/") + QLatin1String(name);
}

class PicturesTest : public ::testing::Test
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
    void TearDown() override
    {
        QPixmapCache::clear();
        QPixmapCache::setCacheLimit(m_default_limit);
    }

private:
    int m_default_limit = QPixmapCache::cacheLimit();
};

// A picture read again after the other full-screen background was read is the same decoded picture: both stay in
// the cache (Qt's default size holds only one of them).
TEST_F(PicturesTest, BothFullScreenBackgroundsAreDecodedOnce)
{
    size_picture_cache();
    const qint64 first = QPixmap(picture("end_bg.png")).cacheKey();
    const qint64 other = QPixmap(picture("bg.png")).cacheKey();
    EXPECT_NE(first, other);
    EXPECT_EQ(QPixmap(picture("end_bg.png")).cacheKey(), first);
    EXPECT_EQ(QPixmap(picture("bg.png")).cacheKey(), other);
}

TEST_F(PicturesTest, AnIconShowsTheCachedPicture)
{
    size_picture_cache();
    const QPixmap logo(picture("logo/logo.png"));
    ASSERT_FALSE(logo.isNull());
    const QIcon icon = cached_icon(picture("logo/logo.png"));
    EXPECT_EQ(icon.pixmap(logo.size()).cacheKey(), logo.cacheKey());
    EXPECT_EQ(icon.availableSizes(), QList<QSize> { logo.size() });
}

// The key the keeper puts pictures back under is the one QPixmap::load looks up.
TEST_F(PicturesTest, TheCacheKeyIsTheOneQtLoadsUnder)
{
    for (const char* name : { "end_bg.png", "logo/logo.png" }) {
        SCOPED_TRACE(name);
        const QPixmap loaded(picture(name));
        QPixmap found;
        ASSERT_TRUE(QPixmapCache::find(pixmap_cache_key(picture(name)), &found));
        EXPECT_EQ(found.cacheKey(), loaded.cacheKey());
    }
}

// Qt's cache drops pictures that others still hold (its timer takes the least recently used one); a kept picture
// goes back into it, so that the next load of its file, a style sheet's included, decodes nothing.
TEST_F(PicturesTest, AKeptPictureIsFoundAgainAfterTheCacheLetItGo)
{
    size_picture_cache();
    const QPixmap kept = kept_picture(picture("header_bg.png"));
    ASSERT_FALSE(kept.isNull());
    const int decodes = kept_picture_decodes();
    QPixmapCache::clear();
    EXPECT_NE(QPixmap(picture("header_bg.png")).cacheKey(), kept.cacheKey()) << "a dropped picture is decoded again";
    QPixmapCache::clear();
    restore_kept_pictures();
    EXPECT_EQ(QPixmap(picture("header_bg.png")).cacheKey(), kept.cacheKey());
    EXPECT_EQ(kept_picture(picture("header_bg.png")).cacheKey(), kept.cacheKey());
    EXPECT_EQ(kept_picture_decodes(), decodes);
}

// A picture a style sheet already decoded is kept as it is; one nobody decoded yet is decoded once.
TEST_F(PicturesTest, KeepingTakesThePictureQtAlreadyDecoded)
{
    const QPixmap decoded(picture("depot.png"));
    const int decodes = kept_picture_decodes();
    EXPECT_EQ(kept_picture(picture("depot.png")).cacheKey(), decoded.cacheKey());
    EXPECT_EQ(kept_picture_decodes(), decodes);
    QPixmapCache::clear();
    const QPixmap first = kept_picture(picture("sav.png"));
    EXPECT_EQ(kept_picture_decodes(), decodes + 1);
    EXPECT_EQ(kept_picture(picture("sav.png")).cacheKey(), first.cacheKey());
    EXPECT_EQ(kept_picture_decodes(), decodes + 1);
    EXPECT_TRUE(kept_picture(picture("nowhere.png")).isNull());
    EXPECT_EQ(kept_picture_decodes(), decodes + 1);
}

// The style sheets of a widget and of its children: the pictures Qt draws through its cache are kept, those of
// "image" (drawn from an icon Qt reads from the file anyway) are not.
TEST_F(PicturesTest, StyleSheetPicturesDrawnThroughTheCacheAreKept)
{
    size_picture_cache();
    struct Row
    {
        const char* name;
        QString style_sheet;
        const char* file;
        bool kept;
    };
    const QString dir = picture("");
    const std::vector<Row> rows {
        { "background, quoted", QStringLiteral("QWidget { background: url('%1retrait.png') no-repeat center; }"),
            "retrait.png", true },
        { "background-image", QStringLiteral("QLabel:hover{background-image:url(%1casier.png);}"), "casier.png", true },
        { "border-image", QStringLiteral("border-image: url(\"%1lock_screen.png\") 0 0 0 0 stretch stretch;"),
            "lock_screen.png", true },
        { "image", QStringLiteral("QLabel { image: url(%1background_1024x600.png); }"), "background_1024x600.png",
            false },
    };
    QWidget top;
    for (const Row& row : rows) {
        (new QWidget(new QWidget(&top)))->setStyleSheet(row.style_sheet.arg(dir));
    }
    QPixmapCache::clear();
    const int decodes = kept_picture_decodes();
    keep_style_sheet_pictures(top);
    EXPECT_EQ(kept_picture_decodes(), decodes + 3);
    QPixmapCache::clear();
    restore_kept_pictures();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPixmap found;
        EXPECT_EQ(QPixmapCache::find(pixmap_cache_key(picture(row.file)), &found), row.kept);
    }
}

TEST_F(PicturesTest, AMissingPictureGivesANullIcon)
{
    EXPECT_TRUE(cached_icon(picture("nowhere.png")).isNull());
    EXPECT_TRUE(cached_icon(QString()).isNull());
}

} // namespace
} // namespace kelta::test
