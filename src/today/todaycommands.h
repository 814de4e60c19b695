#pragma once

namespace zlv {

class CommandTable;
struct AppContext;

// The day at a glance: its panel in the main window's start area, and the button "今日概况" in the
// pick-up and attendance windows, whose reads refresh both.
void registerTodayCommands(CommandTable& commands, AppContext& context);

} // namespace zlv
