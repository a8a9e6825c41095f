#pragma once
// The worker thread of the transit search. The window makes one per search with a
// complete request (nothing else is read while it runs), connects its two signals, and
// starts it:
//
//   auto *th = new TTransitThread(std::move(request), &CalcStop, this);
//   connect(th, &TTransitThread::MoveBar, this, [..](int years) { bar->setValue(years); });
//   connect(th, &TTransitThread::SearchFinished, this, [..](const tTransitResult &r) { .. });
//   connect(th, &QThread::finished, th, &QObject::deleteLater);
//   th->start();
//
// Both signals are emitted on the worker thread and reach receivers on the user-interface
// thread queued, so the worker never waits for the window. SearchFinished comes once, for
// every way the search ends (finished, nothing found, stopped, failed, refused), before
// QThread::finished. Cancel (or setting the shared stop flag) ends the search within
// milliseconds; the destructor cancels and joins, so deleting a running worker is safe.

#include "TransitSearch.h"

#include <QThread>

#include <atomic>
#include <climits>

class TTransitThread : public QThread
{
    Q_OBJECT
public:
    // stopFlag: the window's CalcStop (it must outlive the thread); nullptr uses a flag of
    // the thread's own. The flag is not cleared here: the window clears it before a search.
    explicit TTransitThread(tTransitRequest request, std::atomic<bool> *stopFlag = nullptr,
                            QObject *parent = nullptr);
    ~TTransitThread() override;

    // Asks the search to stop; it ends after the library call in progress.
    void Cancel();
    // Cancel, then wait for the thread to end; false when it did not end within ms.
    bool CancelAndWait(unsigned long ms = ULONG_MAX);

    const tTransitRequest &Request() const { return FRequest; }

signals:
    // Whole years since the first year reached so far (the progress bar's value).
    void MoveBar(int years);
    // The lines and records found, with the verdict.
    void SearchFinished(const tTransitResult &result);

protected:
    void run() override;

private:
    const tTransitRequest FRequest;
    std::atomic<bool> FOwnStop{false};
    std::atomic<bool> *FStop;
};
