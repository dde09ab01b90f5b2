#pragma once

#include <QString>

class Dataset;
class TJ_dm1;

// What the application form's Save decides without a window: the running number of the application in
// the series of its organisation form, 主持鉴定编号 under 主持 ("1"), 委托鉴定编号 under 委托 ("2").
namespace ApplicationRules {

// The series a Save draws a number in.
enum class Draw { None, Hosted, Entrusted };

// hosted and entrusted: the row's 主持鉴定编号 and 委托鉴定编号; storedForm: 组织形式 as the application
// was last stored (empty for a new one); chosenForm: what the 组织形式 option group shows ("1", "2" or
// empty). A number is due when the application has none yet, or when the stored organisation form
// differs from the chosen one (no choice counting as 0); it is drawn in the chosen series, and without
// a choice in none.
Draw numberToDraw(const QString &hosted, const QString &entrusted, const QString &storedForm,
                  const QString &chosenForm);

// Applies numberToDraw to the pending application row (sqb, editing): the drawn number is the first
// gap from 1 in that series among the working year's applications (NextNumberInYear), and the number of
// the other series is emptied, which frees it. Returns the series drawn in.
Draw assignRunningNumber(TJ_dm1 &dm, Dataset &sqb, const QString &chosenForm);

// The application form's Save: the number drawn by assignRunningNumber and the row posted in one
// transaction, so the number is taken where it is stored and a refused post keeps none.
void save(TJ_dm1 &dm, Dataset &sqb, const QString &chosenForm);

} // namespace ApplicationRules
