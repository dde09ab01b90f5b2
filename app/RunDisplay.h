#pragma once

#include <QString>

// What a long run (export, import, the statistics count) shows while it works: a status line, a
// progress bar and a busy indicator. The window that starts the run implements it; runs without a
// window pass RunDisplay itself, which shows nothing.
class RunDisplay
{
public:
    virtual ~RunDisplay() = default;
    // The status line; empty text clears it.
    virtual void status(const QString &text) { (void)text; }
    // The progress bar runs from 0 to maximum and stands at value; a maximum of 0 resets it.
    virtual void progress(int value, int maximum)
    {
        (void)value;
        (void)maximum;
    }
    // The busy indicator (the file-copy animation of the exchange).
    virtual void busy(bool on) { (void)on; }
};
