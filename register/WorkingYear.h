#pragma once

#include <QDateTime>

class TJ_dm1;

// The working year (年度设置).
namespace WorkingYear {

// The value the year dialog opens on: the working date with the time of day 00:00.
QDateTime dialogValue(const TJ_dm1 &dm);

// Takes the year dialog's confirmed value. When it differs from the working date, the working date
// becomes it, BaseSql and SearchSql become the new year's list and the list query runs it; true then.
// The first confirmation after start-up therefore reloads once even for the same year, because the
// working date still has the time of start-up. A failing reload is shown as an error.
bool apply(TJ_dm1 &dm, const QDateTime &confirmed);

} // namespace WorkingYear
