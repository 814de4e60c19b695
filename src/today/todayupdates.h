#pragma once

#include <QObject>

namespace zlv {

class DataModule;

// Tells the day's views that swipes were read: every terminal window opened while the program
// runs passes its finished reads on here, so the start area and an open day's window refresh.
class TodayUpdates : public QObject {
    Q_OBJECT
public:
    // The data module's relay (created on first use; it goes with the data module).
    static TodayUpdates& of(DataModule& dm);

Q_SIGNALS:
    void swipesRead();

private:
    using QObject::QObject;
};

} // namespace zlv
