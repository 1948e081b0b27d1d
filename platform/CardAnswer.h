#pragma once
// How a call on a card came back. A card that holds a call for seconds (it stalls, or stopped)
// has not failed: what it holds is whole and may be read once it answers again. So "does not
// answer" is an outcome of its own, never taken for damage: a reader waits it out or says so,
// and only Failed means the card answered with an error.

enum class CardAnswer {
    Answered,     // the call came back with the card's answer
    Failed,       // the card answered with an error (or the call itself failed)
    NotAnswering, // the card held the call and it was let go, or the card is silent (CCardState)
};

// How a card stands with the reads of a recording that plays from it, as the reads themselves
// tell (never as the pictures look: a picture that stands still, a black one, one a second are
// all footage). A player waits while the card holds its reads, and the pair gives up on the
// card once it is silent.
enum class CardWait {
    Answering, // no read waits, or none has waited long
    Held,      // a read has waited longer than the pictures read ahead may last
    Silent,    // a read has waited past the card's no-answer limit
};
