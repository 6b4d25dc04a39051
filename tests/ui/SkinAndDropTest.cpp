#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "MainWindowFixture.h"
#include "ui/Skin.h"

namespace sonvera::test {
namespace {

TEST(Skin, DialogSchemeComesFromTheResourcesAndAnUnusableSkinLeavesWindowsPlain) {
    skin::Init();
    ASSERT_TRUE(skin::Load(ids::IDR_SKIN));
    EXPECT_FALSE(skin::SetDialogScheme("Frame"));
    EXPECT_FALSE(skin::IsLoaded());
    ASSERT_TRUE(skin::SetDialogScheme("Dialog"));
    QWidget window;
    skin::Apply(&window);
    EXPECT_TRUE(window.styleSheet().contains(QStringLiteral("QPushButton")));
    skin::Remove(&window);
    EXPECT_TRUE(window.styleSheet().isEmpty());

    skin::Exit();
    skin::Init();
    EXPECT_FALSE(skin::Load(999));
    EXPECT_FALSE(skin::SetDialogScheme("Dialog"));
    skin::Apply(&window);
    EXPECT_TRUE(window.styleSheet().isEmpty());
    skin::Exit();
}

TEST_F(MainWindowTest, AcceptsDragsOfLocalFilesOnly) {
    auto dragOf = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QApplication::sendEvent(window.get(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(dragOf({QUrl::fromLocalFile(QStringLiteral("/music/a b.mp3"))}));
    EXPECT_FALSE(dragOf({QUrl(QStringLiteral("https://example.org/a.mp3"))}));
}

}  // namespace
}  // namespace sonvera::test
