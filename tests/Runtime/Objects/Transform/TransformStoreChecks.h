#pragma once

class Transform;

// Every used node of root's store agrees with its transform and its parent, and the used and
// free nodes together make up the store's capacity.
void ExpectConsistentStore(const Transform& root);
