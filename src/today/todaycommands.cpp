/*
 * Hooks the day's figures into the program: a factory for the start area's panel, and an extension
 * for the windows of two commands that links their finished reads to the shared relay and adds a
 * button for the day's window. The lambdas keep `context` by reference and run after registration
 * has returned, so it must outlive them.
 */
#include "todaycommands.h"

#include "app/appcontext.h"
#include "app/commandnames.h"
#include "app/commandtable.h"
#include "terminals/terminaloperations.h"
#include "terminals/terminalwindow.h"
#include "todaypanel.h"
#include "todayupdates.h"
#include "todaywindow.h"

#include <QPointer>
#include <QPushButton>
#include <memory>

namespace zlv {
namespace {

// The terminal window passes its reads on, and offers the day's window beside its own, not
// blocking it, so that the office watches the figures change while it reads.
void extendTerminalWindow(AppContext& context, QWidget& window, TodayWindow::Page page) {
    auto* terminal = qobject_cast<TerminalWindow*>(&window);
    // An extension receives a plain QWidget; one that is no TerminalWindow is left as it is.
    if (!terminal)
        return;
    QObject::connect(&terminal->operations(), &TerminalOperations::readFinished,
                     &TodayUpdates::of(context.dm), &TodayUpdates::swipesRead);
    QPushButton* button = terminal->addWindowButton(QStringLiteral("今日概况"));
    // Shared by all clicks of this button. The window deletes itself on close, which clears the
    // QPointer, so the next click builds a new one; while it is open a click only brings it to the
    // front, on whatever page it shows.
    auto today = std::make_shared<QPointer<TodayWindow>>();
    QObject::connect(button, &QPushButton::clicked, terminal, [&context, terminal, page, today] {
        if (!*today) {
            *today = new TodayWindow(context, terminal);
            (*today)->setAttribute(Qt::WA_DeleteOnClose);
            (*today)->showPage(page);
        }
        (*today)->show();
        (*today)->raise();
        (*today)->activateWindow();
    });
}

} // namespace

void registerTodayCommands(CommandTable& commands, AppContext& context) {
    TodayUpdates::of(context.dm);
    commands.addStartPanel([&context](QWidget* parent) { return new TodayPanel(context, parent); });
    commands.addExtension(cmd::pickUp, [&context](QWidget& window) {
        extendTerminalWindow(context, window, TodayWindow::Page::Children);
    });
    commands.addExtension(cmd::staffAttendance, [&context](QWidget& window) {
        extendTerminalWindow(context, window, TodayWindow::Page::Staff);
    });
}

} // namespace zlv
