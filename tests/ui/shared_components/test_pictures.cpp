#include "ui/shared_components/pictures.h"

#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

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

// Qt's cache drops pictures that others still hold (its timer takes the least recently used one); a kept picture
// stays the one decode: a label that shows it again after the drop reads no file.
TEST_F(PicturesTest, AKeptPictureOutlivesTheCache)
{
    size_picture_cache();
    const QPixmap kept = kept_picture(picture("header_bg.png"));
    ASSERT_FALSE(kept.isNull());
    QPixmapCache::clear();
    EXPECT_NE(QPixmap(picture("header_bg.png")).cacheKey(), kept.cacheKey()) << "a dropped picture is decoded again";
    EXPECT_EQ(kept_picture(picture("header_bg.png")).cacheKey(), kept.cacheKey());
}

// A picture Qt already decoded (a style sheet's) is kept as it is; a missing one keeps nothing.
TEST_F(PicturesTest, KeepingTakesThePictureQtAlreadyDecoded)
{
    const QPixmap decoded(picture("depot.png"));
    EXPECT_EQ(kept_picture(picture("depot.png")).cacheKey(), decoded.cacheKey());
    EXPECT_TRUE(kept_picture(picture("nowhere.png")).isNull());
}

TEST_F(PicturesTest, AMissingPictureGivesANullIcon)
{
    EXPECT_TRUE(cached_icon(picture("nowhere.png")).isNull());
    EXPECT_TRUE(cached_icon(QString()).isNull());
}

} // namespace
} // namespace kelta::test
