/*
 * Opens the student window through its command on a temporary database holding one child, and
 * checks that a photo is showing without any move between records. The dialog is examined by a
 * queued script that runs while the command is under way.
 */
#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "commands.h"
#include "shell/startup.h"
#include "store/datamodule.h"
#include "support/fakeservices.h"
#include "support/temphome.h"
#include "widgets/dbphoto.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QImage>
#include <gtest/gtest.h>

using namespace zlv;

namespace {

// Encoded at run time, so the test needs no picture file.
QByteArray jpeg() {
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    image.save(&bytes, "JPG");
    return bytes.data();
}

// The first child's photo is on screen as the student window opens, as every other child's is
// after a move.
TEST(StudentPhoto, ShownWhenTheWindowOpens) {
    // Declared first and so destroyed last: the folder outlives the data module that uses it.
    test::TempHome home;
    test::FakeServices fakes;
    DataModule dm(home.folder());
    Session session;
    session.isAdmin = true;
    AppContext context{dm, fakes.services(), session};
    ASSERT_TRUE(startDataModule(dm, context.services));
    ASSERT_TRUE(dm.database()
                    .exec(QStringLiteral("insert into student (stuid, name, per_card, per_id, pic) "
                                         "values (?, ?, ?, ?, ?)"),
                          {"S1", QStringLiteral("张小明"), "C1", "I1", jpeg()})
                    .ok);
    // the shared records are open from the start, standing on the first child
    ASSERT_TRUE(dm.students.records->refresh());
    // Already on the first record, so opening the window can't count on a move to load the photo.
    ASSERT_EQ(dm.students.records->recNo(), 0);
    attachRules(dm, fakes.messages);
    CommandTable commands;
    registerCommands(commands, context);

    // The second pass opens the window again over records an earlier window has used.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        bool shown = false;
        fakes.modals.scripts.enqueue([&](QDialog& window) {
            window.show();
            QApplication::processEvents();
            for (const DbPhoto* photo : window.findChildren<DbPhoto*>())
                shown = shown || photo->hasPicture();
            return int(QDialog::Rejected);
        });
        commands.run(cmd::studentRecords, nullptr);
        EXPECT_TRUE(shown);
    }
}

} // namespace
