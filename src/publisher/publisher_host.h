#pragma once
// The host application the publisher's requests go to, called by method name. On a phone the
// host is the running activity; on the desktop a stand-in (DesktopHost) that logs and answers
// what it can. The bridge holds two references to the host for the length of each call, as
// the phone's binding does, and releases them before any failure goes on to the caller.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// A host call failed, or the host has no method of that name.
class PublisherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PublisherHost {
public:
    virtual ~PublisherHost() = default;
    // Calls `method` with the arguments in order; throws PublisherError on failure.
    virtual void Call(std::string_view method, const std::vector<std::string>& args) = 0;
    // Reference counting of the bridge's hold on the host (the player class, the activity).
    virtual void Acquire() {}
    virtual void Release() {}
};

// The platform's player class: where the bridge finds the current host.
struct PublisherPlayer {
    static inline std::shared_ptr<PublisherHost> currentActivity;
};

// Holds one reference for a scope.
class HostReference {
public:
    explicit HostReference(std::shared_ptr<PublisherHost> host) : host_(std::move(host)) {
        if (host_) host_->Acquire();
    }
    ~HostReference() {
        if (host_) host_->Release();
    }
    HostReference(const HostReference&) = delete;
    HostReference& operator=(const HostReference&) = delete;
    PublisherHost* Get() const { return host_.get(); }

private:
    std::shared_ptr<PublisherHost> host_;
};

// The call every request comes down to: both references taken, the method called, both
// released (also when the call throws, which then reaches the caller).
void CallHost(std::string_view method, const std::vector<std::string>& args);

}  // namespace lumo
