// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/SendPass.h"

void SendPass::run (const std::vector<Part>& order)
{
    bool first = true;
    for (const auto& part : order)
        if (auto send = part())
        {
            queue.push_back ({!first && pause > 0, std::move (send)});
            first = false;
        }
    if (!isTimerRunning())
        sendDue();
}

void SendPass::cancel()
{
    stopTimer();
    queue.clear();
}

void SendPass::sendDue()
{
    while (!queue.empty())
    {
        if (queue.front().pauseFirst)
        {
            queue.front().pauseFirst = false;
            startTimer (pause);
            return;
        }
        // Taken off the queue before it runs, so a pass started from inside a send queues
        // behind the ones still waiting.
        auto send = std::move (queue.front().send);
        queue.pop_front();
        send();
    }
}

void SendPass::timerCallback()
{
    stopTimer();
    sendDue();
}
