#include "Prompts.h"

#include "AppError.h"

bool showingErrors(Prompts &prompts, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const AppError &e) {
        prompts.error(e.message());
        return false;
    }
}
