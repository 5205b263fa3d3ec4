#include "client/script/Utility/WordFilter.h"

WordFilter* WordFilter::Instance() {
    if (!_instance) _instance.reset(new WordFilter());
    return _instance.get();
}
