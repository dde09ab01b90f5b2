// A helper of tst_newdocumentcrash: one opening of a new certificate or review form in the program
// folder given, as the common-data form does it, run in a process of its own so the test can stop it at
// any point. Arguments: FOLDER certificate|review save|discard. The achievement is "A". A committee
// member is added to the certificate before it is saved or discarded; an expert to a saved review form
// after it was saved (its lists save the form first).

#include "app/AppError.h"
#include "app/Edition.h"
#include "app/J_dmA.h"
#include "app/ProgramLock.h"
#include "app/QuietPrompts.h"
#include "editors/CertificateRules.h"
#include "editors/DocumentRules.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const bool certificate = args.at(2) == QLatin1String("certificate");
    const bool save = args.at(3) == QLatin1String("save");
    try {
        ProgramLock lock(args.at(1));
        lock.takeForWriting();
        QuietPrompts prompts;
        TJ_dm1 dm(args.at(1), &prompts, Edition::userEditionTitle());
        if (!dm.ac1->isConnected() || !dm.at_common->locate(QStringLiteral("ID"), QStringLiteral("A")))
            return 3;
        const DocumentKind kind = certificate ? DocumentKind::Certificate : DocumentKind::Review;
        Table &doc = *DocumentRules::documentTable(dm, kind);
        const DocumentOpening opening = DocumentRules::begin(dm, kind);
        const auto addMember = [&](Table &list, const QString &field) {
            list.append();
            list.setValue(field, QStringLiteral("王五"));
            list.post();
        };
        if (certificate) {
            // The certificate's lists take rows before the certificate is saved.
            addMember(*dm.at_jdzs_jdwyhmd, QStringLiteral("姓名"));
            if (save) {
                doc.setValue(QStringLiteral("鉴定证书编号"), QStringLiteral("澄科鉴字[2005]第1号"));
                doc.setValue(QStringLiteral("组织鉴定单位"), QStringLiteral("省科技厅"));
                doc.setValue(QStringLiteral("鉴定形式"), QStringLiteral("1"));
                CertificateRules::save(dm);
            } else {
                doc.cancel();
            }
        } else if (save) {
            // The review form's lists save the form first.
            doc.post();
            addMember(*dm.at_hsb_hszj, QStringLiteral("函审专家姓名"));
        } else {
            doc.cancel();
        }
        DocumentRules::finish(dm, opening);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
