#pragma once

#include "DocumentRules.h"

class EditorForm;
class QWidget;
class TJ_dm1;

// The editor of each appraisal document, created for one opening from the common-data form; nullptr
// while that editor is not built yet (the form then says so).
EditorForm *createDocumentEditor(DocumentKind kind, TJ_dm1 *dm, QWidget *parent);
