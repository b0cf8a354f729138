/*
 * Worker body: runs the job, stores its result, then reports finishing.
 */
#include "resize/MyThread.h"

#include "resize/ResizeBase.h"

wxThread::ExitCode MyThread::Entry() {
    job_.SetResult(job_.Run());
    if (job_.worker_)
        job_.OnFinished();
    return nullptr;
}
