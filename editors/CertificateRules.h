#pragma once

#include <QString>

class Dataset;
class TJ_dm1;

// What the certificate form's Save decides and does without a window.
namespace CertificateRules {

// "请先向科技成果鉴定管理部门提交科技成果鉴定申请表，得到鉴定证书编号、组织鉴定单位、鉴定形式后才可录入鉴定证书！"
QString incompleteMessage();

// A certificate number the appraisal management department issued: its first three characters are
// "澄科鉴" (澄科鉴字[…]第…号 under 主持, 澄科鉴委字[…]第…号 under 委托). A leading blank fails.
bool numberAccepted(const QString &number);

// Whether the certificate row may be saved: an accepted number, a 组织鉴定单位 that is not blank and a
// 鉴定形式 chosen ("1" 会议, "2" 函审, "3" 检测). The values are read from the row as it now stands.
bool isComplete(const Dataset &jdzs);

// Saves the complete certificate of the achievement Common stands on: 是否鉴定 of the achievement set
// and the pending certificate row posted, in one transaction, so a post the database refuses leaves the
// flag as it was (and the row editing). Throws AppError with the engine's message then.
void save(TJ_dm1 &dm);

} // namespace CertificateRules
