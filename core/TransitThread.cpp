#include "TransitThread.h"

#include "Ephemeris.h"

TTransitThread::TTransitThread(tTransitRequest request, std::atomic<bool> *stopFlag, QObject *parent)
    : QThread(parent), FRequest(std::move(request)), FStop(stopFlag ? stopFlag : &FOwnStop)
{
    qRegisterMetaType<tTransitResult>();
}

TTransitThread::~TTransitThread()
{
    CancelAndWait();
}

void TTransitThread::Cancel()
{
    FStop->store(true);
}

bool TTransitThread::CancelAndWait(unsigned long ms)
{
    Cancel();
    if (!isRunning())
        return true;
    return wait(ms == ULONG_MAX ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(qint64(ms)));
}

void TTransitThread::run()
{
    // The library keeps its state per thread: this thread sets its data path now and
    // releases its files when the search is over.
    tEphemerisThread ephemeris;
    emit SearchFinished(RunTransitSearch(FRequest, *FStop, [this](int years) { emit MoveBar(years); }));
}
