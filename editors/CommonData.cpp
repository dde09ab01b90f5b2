#include "CommonData.h"

#include "EditRules.h"
#include "app/Currency.h"
#include "app/Dataset.h"

namespace CommonData {

const QStringList &requiredFields()
{
    static const QStringList fields = {
        QStringLiteral("分类"),
        QStringLiteral("成果名称"),
        QStringLiteral("研究起始时间"),
        QStringLiteral("研究终止时间"),
        QStringLiteral("成果第一完成单位_单位名称"),
        QStringLiteral("成果第一完成单位_隶属省部_代码"),
        QStringLiteral("成果第一完成单位_隶属省部_名称"),
        QStringLiteral("成果第一完成单位_所在地区_代码"),
        QStringLiteral("成果第一完成单位_所在地区_名称"),
        QStringLiteral("成果第一完成单位_单位属性"),
        QStringLiteral("成果第一完成单位_邮政编码"),
        QStringLiteral("成果第一完成单位_联系电话1"),
        QStringLiteral("成果第一完成单位_通信地址"),
        QStringLiteral("学科分类"),
        QStringLiteral("中图分类"),
        QStringLiteral("主管业务部门"),
        QStringLiteral("组织鉴定单位名称"),
        QStringLiteral("任务下达部门"),
        QStringLiteral("研究形式"),
        QStringLiteral("社会经济目标"),
        QStringLiteral("任务来源"),
        QStringLiteral("成果有无密级"),
        QStringLiteral("应用行业大类"),
        QStringLiteral("应用情况"),
        QStringLiteral("转让范围"),
    };
    return fields;
}

QString firstEmptyRequiredField(const Dataset &common)
{
    for (const QString &field : requiredFields())
        if (EditRules::isBlank(common.text(field)))
            return field;
    return QString();
}

QString requiredFieldComplaint(const Dataset &common)
{
    const QString field = firstEmptyRequiredField(common);
    return field.isEmpty() ? QString() : QStringLiteral("请先输入：") + field;
}

void computeTotals(Dataset &common)
{
    static const char *const parts[] = {"国家投入", "部门投入", "地方投入",
                                        "自筹资金", "银行贷款", "国外资金"};
    for (const char *group : {"科研投入_", "应用投入_"}) {
        Currency sum;
        for (const char *part : parts)
            sum += common.currency(QString::fromUtf8(group) + QString::fromUtf8(part));
        common.setValue(QString::fromUtf8(group) + QStringLiteral("合计"), QVariant::fromValue(sum));
    }
}

} // namespace CommonData
