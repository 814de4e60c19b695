#pragma once

#include <QString>
#include <array>

namespace zlv {

class Dataset;
class DataModule;

// The pages of the student window's `pages`, in their order.
enum class StudentPage { Basic, StatusChanges, Awards, Comments, Resume, Fees, Tracking };

inline constexpr std::array kStudentPages{
    StudentPage::Basic,  StudentPage::StatusChanges, StudentPage::Awards,  StudentPage::Comments,
    StudentPage::Resume, StudentPage::Fees,          StudentPage::Tracking};

QString studentPageCaption(StudentPage page);

// The detail list a page shows and the navigator's insert and delete act on; null for the pages
// that show the student record itself.
Dataset* detailDatasetOf(DataModule& dm, StudentPage page);

} // namespace zlv
