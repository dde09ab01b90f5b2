#include "CertificateRules.h"

#include "EditRules.h"
#include "app/AppError.h"
#include "app/J_dmA.h"
#include "app/SqlText.h"
#include "app/Statement.h"

namespace CertificateRules {

QString incompleteMessage()
{
    return QStringLiteral("请先向科技成果鉴定管理部门提交科技成果鉴定申请表，得到鉴定证书编号、组织鉴定单位、"
                          "鉴定形式后才可录入鉴定证书！");
}

bool numberAccepted(const QString &number)
{
    return number.startsWith(QStringLiteral("澄科鉴"));
}

bool isComplete(const Dataset &jdzs)
{
    const QString form = jdzs.text(QStringLiteral("鉴定形式")).trimmed();
    return numberAccepted(jdzs.text(QStringLiteral("鉴定证书编号"))) &&
           !EditRules::isBlank(jdzs.text(QStringLiteral("组织鉴定单位"))) &&
           (form == QLatin1String("1") || form == QLatin1String("2") || form == QLatin1String("3"));
}

void save(TJ_dm1 &dm)
{
    const QString id = dm.at_common->text(QStringLiteral("ID")).trimmed();
    if (id.isEmpty())
        throw AppError(QStringLiteral("没有选定科技成果，不能保存鉴定证书。"));
    const auto appraised = [&] {
        dm.ExecSql(QStringLiteral("update common set 是否鉴定=true where id=") + SqlText::quoted(id));
    };
    if (dm.at_jdzs->isEditing()) {
        dm.at_jdzs->postWith(appraised); // the flag goes with the row, or neither when the post fails
        return;
    }
    Transaction tx(dm.ac1);
    appraised();
    tx.commit();
}

} // namespace CertificateRules
