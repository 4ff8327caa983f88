#include "publisher/publisher_host.h"

#include <fmt/format.h>

namespace lumo {

void CallHost(std::string_view method, const std::vector<std::string>& args) {
    // The player class, then the activity it hands out.
    HostReference player(PublisherPlayer::currentActivity);
    HostReference activity(PublisherPlayer::currentActivity);
    if (activity.Get() == nullptr) {
        throw PublisherError(fmt::format("No publisher host to call {0}", method));
    }
    activity.Get()->Call(method, args);
}

}  // namespace lumo
