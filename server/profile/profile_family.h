#pragma once
#include <memory>

#include "server/app/family.h"
#include "server/profile/profile_service.h"

namespace vaq::server {

// The player space "个人空间": vaq_profile, the upload function vaq-profile-upload and the
// pictures it stores (profile_media.cpp), served from this service.
class ProfileFamily : public Family {
public:
    void install(ServiceContext& context) override;

private:
    std::unique_ptr<ProfileService> service_;
};

}  // namespace vaq::server
