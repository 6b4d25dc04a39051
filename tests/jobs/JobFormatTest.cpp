/*
 * Pins the text shown in the duration and size columns, and how a source file's size is read,
 * including the missing-file, directory and over-4 GiB cases.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "jobs/JobFormat.h"

namespace sonvera {
namespace {

// Tenths are cut, not rounded: 59.999 shows as 00:00:59.9 rather than 00:01:00.0, and 0.05 shows
// as 00:00:00.0. Hours do not wrap, so 360000 seconds is 100:00:00.0.
TEST(FormatDuration, Table) {
    const struct {
        double seconds;
        const char *text;
    } cases[] = {
        {0, "00:00:00.0"},     {205, "00:03:25.0"},     {3725, "01:02:05.0"},    {59.999, "00:00:59.9"},
        {59, "00:00:59.0"},    {60, "00:01:00.0"},      {360000, "100:00:00.0"}, {0.05, "00:00:00.0"},
        {12.34, "00:00:12.3"}, {86399.9, "23:59:59.9"},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
}

// Megabytes are bytes / 1048576 rounded to two places. For example, 3500000 bytes is 3.3378 and
// shows as 3.34, and 4294967295 bytes rounds up to 4096.00.
TEST(FormatSizeMB, Table) {
    const struct {
        std::uint64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0.00"},
        {1048576, "1.00"},
        {3500000, "3.34"},
        {4294967295ULL, "4096.00"},
        {4294967296ULL, "4096.00"},
        {10ULL * 1024 * 1024 * 1024, "10240.00"},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatSizeMB(c.bytes), c.text) << c.bytes;
}

TEST(FormatSizeMB, UnreadableSizeShowsMarker) {
    EXPECT_EQ(FormatSizeMB(std::optional<std::uint64_t>()), "?");
    EXPECT_EQ(FormatSizeMB(std::optional<std::uint64_t>(1048576)), "1.00");
}

TEST(GetSourceFileSize, ReadsSizeOrNothing) {
    QTemporaryDir dir;
    // The non-ASCII name checks that the file is still found once toStdString has turned the path
    // into UTF-8.
    const QString path = dir.filePath(QStringLiteral("t\u00f6ne.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3000, 'x'));
    file.close();
    EXPECT_EQ(GetSourceFileSize(path.toStdString()), std::optional<std::uint64_t>(3000));
    EXPECT_EQ(GetSourceFileSize(dir.filePath(QStringLiteral("missing.mp3")).toStdString()), std::nullopt);
    // A directory gives no size, just as a missing file does.
    EXPECT_EQ(GetSourceFileSize(dir.path().toStdString()), std::nullopt);
}

TEST(GetSourceFileSize, SizesBeyond4GiBStayWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A sparse file: no disk space is used for the hole.
    if (!file.resize(4294967296LL + 512)) GTEST_SKIP() << "the file system cannot hold a 4 GiB file";
    file.close();
    // 4294967296 + 512 only fits in 64 bits; a 32-bit size would wrap to 512.
    EXPECT_EQ(GetSourceFileSize(path.toStdString()), std::optional<std::uint64_t>(4294967296ULL + 512));
    EXPECT_EQ(FormatSizeMB(GetSourceFileSize(path.toStdString())), "4096.00");
}

}  // namespace
}  // namespace sonvera
