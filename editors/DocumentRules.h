#pragma once

#include <QList>
#include <QString>

class Table;
class TJ_dm1;

// The four appraisal documents an achievement's common-data form opens, and what happens before a
// document editor opens and after it closes: the checks on the application form, the lookup of the
// document's row, the new row with its pre-fill, and the clean-up of a new document the user discarded.
enum class DocumentKind { Application, Certificate, Review, Entrustment };

// One opening of a document editor.
struct DocumentOpening
{
    DocumentKind kind = DocumentKind::Application;
    bool isNew = false; // a row was appended and pre-filled; it is stored only by the editor's Save
    QString caption;    // the mode caption the editor's own caption follows
    // Rows copied into the new document's lists (table, RecNo). The lists are pending until the document
    // is saved (PendingLists): a discard deletes them, and so does the next start or opening when the
    // program never got to either.
    QList<QPair<Table *, qint64>> copiedRows;
};

namespace DocumentRules {

QString documentTitle(DocumentKind kind); // 科技成果鉴定申请表, 科学技术成果鉴定证书, …
Table *documentTable(TJ_dm1 &dm, DocumentKind kind);

// The first complaint, or empty text when the document may open. A new achievement whose common data
// were never stored (its Save refused) opens no document: the document's rows would belong to an
// achievement that may never exist. Then the checks on the application form (none for the application
// itself): the full edition asks for the application's appraisal form and organisation form before the
// certificate and the review form; the entrustment letter needs them in both editions.
QString precondition(TJ_dm1 &dm, DocumentKind kind);
QString unsavedAchievementMessage();

// Looks up the document's row of the current achievement. An existing row is edited as stored; otherwise
// a row is appended (insert state, not posted) and pre-filled.
DocumentOpening begin(TJ_dm1 &dm, DocumentKind kind);
// After the editor closed: a new document that was saved keeps its lists; one that was discarded takes
// every row of its lists with it (copied or added meanwhile), in one transaction.
void finish(TJ_dm1 &dm, const DocumentOpening &opening);

// The pre-fills of a new document row (the document table in insert state, Common and sqb standing on
// the achievement). The certificate and the review form copy list rows of the application at once, in
// one transaction with their pending mark, and return them.
void prefillApplication(TJ_dm1 &dm);
QList<QPair<Table *, qint64>> prefillCertificate(TJ_dm1 &dm);
QList<QPair<Table *, qint64>> prefillReview(TJ_dm1 &dm);
void prefillEntrustment(TJ_dm1 &dm);

} // namespace DocumentRules
