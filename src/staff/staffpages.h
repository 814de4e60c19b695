#pragma once

#include <QString>
#include <array>

namespace zlv {

class Dataset;
class DataModule;

// The pages of the staff window's page control, in their order.
enum class StaffPage { Basic, WorkHistory, Awards, Papers, Resume };

inline constexpr std::array kStaffPages{StaffPage::Basic, StaffPage::WorkHistory, StaffPage::Awards,
                                        StaffPage::Papers, StaffPage::Resume};

QString staffPageCaption(StaffPage page);

// The detail list a page shows and the navigator's insert and delete act on; null for the pages
// that show the staff record itself.
Dataset* staffDetailOf(DataModule& dm, StaffPage page);

} // namespace zlv
