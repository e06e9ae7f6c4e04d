// A fresh directory under /tmp for a test's lifetime, with data/photos/ made
// in it (the test writes data/photos/0.png, or not), removed afterwards. By
// default it is also the working directory while it lives, so that the kit's
// data folder is the one made here.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

class TempWorkDir {
public:
    explicit TempWorkDir(bool enter = true) {
        char name[] = "/tmp/ribbons-test-XXXXXX";
        if (mkdtemp(name) == nullptr) return;
        path_ = name;
        std::error_code error;
        std::filesystem::create_directories(path_ / "data" / "photos", error);
        if (error) return;
        if (enter) {
            previous_ = std::filesystem::current_path(error);
            if (error) return;
            std::filesystem::current_path(path_, error);
            if (error) {
                previous_.clear();
                return;
            }
        }
        ok_ = true;
    }
    ~TempWorkDir() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    bool ok() const { return ok_; }
    std::string path() const { return path_.string(); }
    std::string photoPath() const { return (path_ / "data" / "photos" / "0.png").string(); }

private:
    std::filesystem::path path_, previous_;
    bool ok_ = false;
};

}  // namespace testsupport
