#pragma once

#include <QList>
#include <QString>

namespace zlv {

class Dataset;

// An entry of the student search's field list and the student column it searches.
struct StudentSearchField {
    QString entry;
    QString column;
};

// The 18 entries of the search field list, in their order.
const QList<StudentSearchField>& studentSearchFields();

// The fixed choices that the value box offers for an entry (sex, health, enrolment status);
// empty for the others.
QStringList fixedSearchChoices(const QString& entry);

// Replaces the student dataset's statement by the students whose column contains the trimmed
// value (bound), and opens it. False when the dataset does not open (lastError() says why).
bool searchStudents(Dataset& students, const QString& column, const QString& value);
// Restores "select * from student", returns to the remembered student where it still exists.
bool showAllStudents(Dataset& students);

QString searchCountText(int count);
QString showAllCountText(int count);

} // namespace zlv
