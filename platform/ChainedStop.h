#pragma once
// The stop of one thing started under a larger one: requested on its own, or as soon as the
// one it follows is (a pair's halt stops each of its recordings, and each recording its
// reads). Its tokens stay valid after it goes; going, it requests its stop, so whoever lets a
// recording go stops all that was started for it, wherever that waits.

#include <stop_token>

class CChainedStop {
public:
    explicit CChainedStop(std::stop_token follows = {}) : m_follow(std::move(follows), Follower {m_source}) {}
    ~CChainedStop() { m_source.request_stop(); }
    CChainedStop(const CChainedStop&) = delete;
    CChainedStop& operator=(const CChainedStop&) = delete;

    std::stop_token Token() const { return m_source.get_token(); }
    void Request() { m_source.request_stop(); }

private:
    struct Follower {
        std::stop_source source;
        void operator()() { source.request_stop(); }
    };
    std::stop_source m_source;
    std::stop_callback<Follower> m_follow; // after m_source: it copies it
};
