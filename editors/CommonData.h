#pragma once

#include <QString>
#include <QStringList>

class Dataset;

// What the common-data form checks and computes on the row of Common it edits.
namespace CommonData {

// The fields a document button needs filled, in the order they are tested.
const QStringList &requiredFields();
// The first required field whose text is blank (EditRules::isBlank), or empty text when all are filled.
QString firstEmptyRequiredField(const Dataset &common);
// "请先输入：" + that field's name, or empty text.
QString requiredFieldComplaint(const Dataset &common);

// 科研投入_合计 and 应用投入_合计 := the sums of their six amounts, exact at four decimals, an empty
// amount counting as 0. The row must be editing.
void computeTotals(Dataset &common);

} // namespace CommonData
