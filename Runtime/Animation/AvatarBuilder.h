#pragma once

#include <string>
#include <vector>

class Avatar;
class Transform;

// A human bone ("Hips", "LeftUpperLeg", ..., or a finger bone "Left Index Proximal") and the
// name of the game object of the hierarchy that stands for it.
struct HumanBoneName
{
    std::string humanName;
    std::string boneName;
};

// How a rig maps onto the abstract human body.
struct HumanDescription
{
    std::vector<HumanBoneName> bones;
    float armTwist = 0.5f;
    float foreArmTwist = 0.5f;
    float upperLegTwist = 0.5f;
    float legTwist = 0.5f;
    float armStretch = 0.05f;
    float legStretch = 0.05f;
    float feetSpacing = 0.0f;
};

// Builds the avatar's constant from the hierarchy below and including root (node 0, the
// others in pre-order, each node's id the CRC-32 of its path below root), its pose the
// transforms' local values, and the path table. With a description the avatar is human: the
// human skeleton is the hips' parent, the hips and everything below them; each mapped bone gets
// muscle axes measured from the default pose (the bone's own direction as twist axis, the
// body's right (legs, spine, head) or forward (shoulders, arms, hands, fingers) as first
// muscle axis), the body's default placement and height give the human root and scale.
// The character faces +z with its right on +x. False, the avatar untouched, and a message
// for a human name that is unknown or given twice, a bone name that no game object of the
// hierarchy has or that two human bones share, a required bone missing, and bones that are
// not below the hips' parent.
bool BuildAvatar(Avatar& avatar, Transform& root, const HumanDescription* description, std::string& error);

// The index of a human bone name in the body's bone order, or of a finger bone as 25 + hand
// (0 left, 1 right) x 15 + finger x 3 + phalange; -1 for an unknown name.
int FindHumanBoneName(const std::string& name);
