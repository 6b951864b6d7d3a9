#include "host/StreamDialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <string>

#include "host/FileStreamDialog.h"
#include "host/StreamDialog.h"
#include "tests/host/RecordedEngine.h"
#include "tests/host/TemporaryFolder.h"

namespace Corvanta::Host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StreamDialogsTest : public ::testing::Test {
protected:
    StreamDialogsTest() {
        ResetEngine();
        Answers().targets = {{0, "Whole screen", -1}, {77, "Editor", 5}};
        Answers().devices[Engine::DeviceKind::Camera] = {"Desk camera", "Test picture"};
    }

    static std::vector<QDialog*> Dialogs() {
        std::vector<QDialog*> dialogs;
        for (QWidget* const window : QApplication::topLevelWidgets()) {
            auto* const dialog = qobject_cast<QDialog*>(window);
            if (dialog != nullptr && dialog->isVisible()) dialogs.push_back(dialog);
        }
        return dialogs;
    }
    static QDialog* OnlyDialog() {
        const auto dialogs = Dialogs();
        EXPECT_EQ(dialogs.size(), 1U);
        return dialogs.empty() ? nullptr : dialogs.front();
    }
    static QPushButton* ShareButton() {
        return OnlyDialog()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // What the open dialog says, in whichever of its lines.
    static bool Says(const QString& text) {
        for (const QLabel* const label : OnlyDialog()->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text() == text) return true;
        }
        return false;
    }
    static bool WaitForNoDialog() {
        return QTest::qWaitFor([] { return Dialogs().empty(); });
    }

    QWidget parent_;
    StreamSharing sharing_;
    StreamDialogs dialogs_{parent_, sharing_};
};

TEST_F(StreamDialogsTest, OffersTheScreenAndTheWindows) {
    dialogs_.Open(StreamType::Screenshare);
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Share a screen or window");
    auto* const list = OnlyDialog()->findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Whole screen");
    list->setCurrentRow(1);
    ShareButton()->click();
    EXPECT_TRUE(WaitForNoDialog());
    EXPECT_THAT(TakeEngineCalls(), ElementsAre("share 1 77"));
    EXPECT_THAT(sharing_.Shared(), ElementsAre(SharedStream{StreamType::Screenshare, "Editor"}));
}

TEST_F(StreamDialogsTest, OffersTheDevicesUnderTheNameOfTheirKind) {
    dialogs_.Open(StreamType::DeckLink);
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Stream DeckLink");
    QTest::keyClick(OnlyDialog()->findChild<QListWidget*>(), Qt::Key_Down);
    QTest::keyClick(OnlyDialog()->findChild<QListWidget*>(), Qt::Key_Return);
    EXPECT_TRUE(WaitForNoDialog());
    EXPECT_THAT(TakeEngineCalls(), ElementsAre("share 6 Test picture"));
}

TEST_F(StreamDialogsTest, StreamsFromAnAddress) {
    dialogs_.OpenMediaSilo();
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Stream a MediaSilo file");
    EXPECT_FALSE(ShareButton()->isEnabled());
    OnlyDialog()->findChild<QLineEdit*>()->setText(" https://user:secret@host/clip.mp4 ");
    EXPECT_TRUE(ShareButton()->isEnabled());
    ShareButton()->click();
    EXPECT_TRUE(WaitForNoDialog());
    EXPECT_THAT(TakeEngineCalls(), ElementsAre("share 7 https://user:secret@host/clip.mp4"));
    // The password is for nobody to read.
    EXPECT_THAT(sharing_.Shared(), ElementsAre(SharedStream{StreamType::URL, "https://host/clip.mp4"}));
}

TEST_F(StreamDialogsTest, StaysOpenAndSaysWhyNothingStarts) {
    Answers().shareFailure = "the device is busy";
    dialogs_.Open(StreamType::Device);
    ShareButton()->click();
    EXPECT_FALSE(ShareButton()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([] { return Says("the device is busy"); }));
    EXPECT_TRUE(ShareButton()->isEnabled());
    EXPECT_THAT(sharing_.Shared(), IsEmpty());
    Answers().shareFailure.reset();
    ShareButton()->click();
    EXPECT_TRUE(WaitForNoDialog());
}

TEST_F(StreamDialogsTest, StreamsAFileFromTheChooser) {
    const TemporaryFolder folder;
    const std::string path = (folder.Path() / "clip.mp4").string();
    std::ofstream(path).put(' ');
    dialogs_.Open(StreamType::File);
    auto* const chooser = dynamic_cast<FileStreamDialog*>(OnlyDialog());
    ASSERT_NE(chooser, nullptr);
    chooser->selectFile(QString::fromStdString(path));
    Answers().shareFailure = "nothing in it can be played";
    chooser->accept();
    EXPECT_TRUE(QTest::qWaitFor([] { return Says("nothing in it can be played"); }));
    Answers().shareFailure.reset();
    chooser->accept();
    EXPECT_TRUE(WaitForNoDialog());
    EXPECT_THAT(TakeEngineCalls(), ElementsAre("share 4 " + path, "share 4 " + path));
    EXPECT_THAT(sharing_.Shared(), ElementsAre(SharedStream{StreamType::File, "clip.mp4"}));
}

TEST_F(StreamDialogsTest, OpensOneDialogAtATime) {
    dialogs_.Open(StreamType::Device);
    dialogs_.Open(StreamType::File);
    dialogs_.OpenMediaSilo();
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Stream a device");
    OnlyDialog()->reject();
    EXPECT_TRUE(WaitForNoDialog());
    dialogs_.Open(StreamType::URL);
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Stream from an address");
}

TEST_F(StreamDialogsTest, StartsNothingWhenCancelled) {
    dialogs_.Open(StreamType::Device);
    OnlyDialog()->reject();
    EXPECT_TRUE(WaitForNoDialog());
    EXPECT_THAT(TakeEngineCalls(), IsEmpty());
}

TEST_F(StreamDialogsTest, MayBeClosedWhileAStreamStarts) {
    dialogs_.Open(StreamType::Device);
    ShareButton()->click();
    OnlyDialog()->reject();
    EXPECT_TRUE(QTest::qWaitFor([this] { return sharing_.Shared().size() == 1; }));
}

TEST_F(StreamDialogsTest, OpensNothingForWhatNobodyChooses) {
    dialogs_.Open(StreamType::Camera);
    dialogs_.Open(static_cast<StreamType>(99));
    EXPECT_THAT(Dialogs(), IsEmpty());
}

TEST_F(StreamDialogsTest, SharesAnApplicationsWindowWithoutAsking) {
    dialogs_.StartApplication(StreamType::Screenshare, 5);
    EXPECT_THAT(Dialogs(), IsEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return sharing_.Shared().size() == 1; }));
    EXPECT_THAT(TakeEngineCalls(), ElementsAre("share 1 77"));
}

TEST_F(StreamDialogsTest, AsksWhenAnApplicationsWindowCannotBeShared) {
    Answers().shareFailure = "the window has gone";
    dialogs_.StartApplication(StreamType::Screenshare, 5);
    EXPECT_TRUE(QTest::qWaitFor([] { return Dialogs().size() == 1; }));
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Share a screen or window");
    EXPECT_TRUE(Says("the window has gone"));
}

TEST_F(StreamDialogsTest, AsksWhenAnApplicationHasNoWindow) {
    for (const std::int32_t processId : {-1, 6}) {
        dialogs_.StartApplication(StreamType::Screenshare, processId);
        EXPECT_EQ(OnlyDialog()->windowTitle(), "Share a screen or window");
        OnlyDialog()->reject();
        EXPECT_TRUE(WaitForNoDialog());
    }
    dialogs_.StartApplication(StreamType::NDI, 5);
    EXPECT_EQ(OnlyDialog()->windowTitle(), "Stream NDI®");
}

TEST_F(StreamDialogsTest, KeepsTheChoiceWhenDevicesChange) {
    dialogs_.Open(StreamType::Device);
    auto* const list = OnlyDialog()->findChild<QListWidget*>();
    list->setCurrentRow(1);
    Answers().devices[Engine::DeviceKind::Camera] = {"Desk camera", "New camera", "Test picture"};
    dialogs_.RefreshDevices();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentItem()->text(), "Test picture");
}

TEST_F(StreamDialogsTest, HasNothingToShareWithoutDevices) {
    Answers().devices.clear();
    dialogs_.Open(StreamType::Device);
    EXPECT_FALSE(ShareButton()->isEnabled());
    dynamic_cast<StreamDialog&>(*OnlyDialog()).accept();
    EXPECT_THAT(TakeEngineCalls(), IsEmpty());
}

}  // namespace
}  // namespace Corvanta::Host
