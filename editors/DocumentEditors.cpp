#include "DocumentEditors.h"

#include "J_hsb.h"
#include "J_jdzs.h"
#include "J_sqb.h"
#include "J_wts.h"

EditorForm *createDocumentEditor(DocumentKind kind, TJ_dm1 *dm, QWidget *parent)
{
    switch (kind) {
    case DocumentKind::Application:
        return new TJ_sqbForm(dm, parent);

    case DocumentKind::Certificate:
        return new TJ_jdzsForm(dm, parent);

    case DocumentKind::Review:
        return new TJ_hsbForm(dm, parent);

    case DocumentKind::Entrustment:
        return new TJ_wtsForm(dm, parent);
    }
    return nullptr;
}
