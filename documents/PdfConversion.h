#pragma once

#include <QString>

// Word documents saved as PDF by LibreOffice without a window (soffice --headless --convert-to pdf).
// LibreOffice runs with a profile of its own for each conversion, so a LibreOffice the user has open
// is left alone and never takes the job over.
namespace PdfConversion {

// The LibreOffice program on PATH (soffice, else libreoffice); empty when none is installed.
QString converter();
// What to install when there is none; the menu entries and the refusals say it.
QString missingText();

// Converts a .docx into a PDF at pdfPath, which appears whole (a temporary name, then renamed). Returns
// why it failed (LibreOffice missing, refused the file, or the PDF could not be written); empty text on
// success.
QString convert(const QString &docxPath, const QString &pdfPath);

} // namespace PdfConversion
